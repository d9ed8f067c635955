#pragma once
// Why a sample could not be taken from a bookmarked folder.

#include <stdexcept>

namespace kep {

class SampleLibraryError : public std::runtime_error {
public:
    enum class Kind {
        containerUnavailable,
        folderUnavailable,  // the bookmark or the file inside it cannot be resolved
    };
    explicit SampleLibraryError(Kind kind);
    Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

} // namespace kep
