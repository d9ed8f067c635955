/*
 * Builds the library error; folderUnavailable gets the folder message, any other kind the storage
 * message.
 */
#include "Shared/Library/SampleLibraryError.h"

namespace kep {

SampleLibraryError::SampleLibraryError(Kind kind)
    : std::runtime_error(kind == Kind::folderUnavailable ? "the sample folder is not available"
                                                         : "the sample storage is not available"),
      kind_(kind) {}

} // namespace kep
