#pragma once
// An encoded document held as a sequence of immutable texts. Successive snapshots share the
// samples' Base64 text instead of copying megabytes on every edit; a reader on any thread copies
// the bytes out of it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kep {

class DocumentSnapshot {
public:
    using Piece = std::shared_ptr<const std::string>;

    DocumentSnapshot() = default;
    explicit DocumentSnapshot(std::vector<Piece> pieces);

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Copies the first destination.size() bytes (or all, when fewer); returns the count copied.
    size_t copyTo(std::span<uint8_t> destination) const;
    std::vector<uint8_t> bytes() const;

private:
    std::vector<Piece> pieces_;
    size_t size_ = 0;
};

} // namespace kep
