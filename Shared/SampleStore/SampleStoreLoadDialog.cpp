// The sample load dialog's store side.

#include "Shared/SampleStore/SampleStore.h"

namespace kep {

void SampleStore::closeLoadDialog() {
    if (hostedEndAudition) hostedEndAudition();
    isLoadDialogPresented.set(false);
}

} // namespace kep
