/*
 * willChange opens the store's undo transaction at most once until end closes it. Both reach the
 * store through a weak token, so a gesture that outlives the store does nothing.
 */
#include "Shared/SequencerStore/SequencerEditGesture.h"

#include "Shared/SequencerStore/SequencerStore.h"

namespace kep {

SequencerEditGesture::SequencerEditGesture(SequencerStore& store, std::string label)
    : store_(store.lifetimeToken()), label_(std::move(label))
{
}

SequencerEditGesture::~SequencerEditGesture()
{
    end();
}

void SequencerEditGesture::willChange()
{
    if (open_)
        return;
    if (auto store = store_.lock()) {
        (*store)->beginUndoTransaction(label_);
        open_ = true;
    }
}

void SequencerEditGesture::end()
{
    if (!open_)
        return;
    // open_ is cleared before the store call, so a store that is already gone still leaves the
    // gesture closed.
    open_ = false;
    if (auto store = store_.lock())
        (*store)->endUndoTransaction();
}

} // namespace kep
