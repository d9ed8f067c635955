/*
 * Keeps the non-empty pieces with their summed size; bytes() allocates exactly that sum and fills
 * it through copyTo.
 */
#include "Shared/SampleStore/DocumentSnapshot.h"

#include <algorithm>
#include <cstring>

namespace kep {

DocumentSnapshot::DocumentSnapshot(std::vector<Piece> pieces) : pieces_(std::move(pieces)) {
    // Null pieces are dropped here, so copyTo can dereference each one.
    std::erase_if(pieces_, [](const Piece& piece) { return !piece || piece->empty(); });
    for (const Piece& piece : pieces_) size_ += piece->size();
}

size_t DocumentSnapshot::copyTo(std::span<uint8_t> destination) const {
    size_t copied = 0;
    for (const Piece& piece : pieces_) {
        if (copied == destination.size()) break;
        // With a 10-byte destination and pieces of 6 and 8 bytes, this copies 6, then 4, and
        // returns 10.
        const size_t count = std::min(piece->size(), destination.size() - copied);
        std::memcpy(destination.data() + copied, piece->data(), count);
        copied += count;
    }
    return copied;
}

std::vector<uint8_t> DocumentSnapshot::bytes() const {
    std::vector<uint8_t> out(size_);
    copyTo(out);
    return out;
}

} // namespace kep
