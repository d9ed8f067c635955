/*
 * Keeps masks in least-recently-used order under a byte budget. The list orders entries by use and
 * the index maps each key to its list node, so a hit moves to the front and eviction takes from
 * the back. Stored surfaces belong to the cache until they are evicted or cleared.
 */
#include "ui/ShapeMaskCache.h"

namespace kep::ui {

ShapeMaskCache& ShapeMaskCache::shared() {
    static ShapeMaskCache cache;
    return cache;
}

ShapeMaskCache::~ShapeMaskCache() { clear(); }

ShapeMaskCache::Mask ShapeMaskCache::find(const std::string& key) {
    const auto it = index_.find(key);
    if (it == index_.end()) return {};
    entries_.splice(entries_.begin(), entries_, it->second);
    return it->second->mask;
}

void ShapeMaskCache::insert(std::string key, Mask mask) {
    if (mask.surface == nullptr) return;
    if (const auto it = index_.find(key); it != index_.end()) {
        cairo_surface_destroy(mask.surface);
        return;
    }
    const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(mask.surface)) *
                         static_cast<size_t>(cairo_image_surface_get_height(mask.surface));
    // A mask bigger than the whole capacity empties the cache and is stored anyway.
    evictTo(kCapacityBytes > bytes ? kCapacityBytes - bytes : 0);
    entries_.push_front(Entry{std::move(key), mask, bytes});
    // The index's keys view the strings held by the list, which never move.
    index_.emplace(entries_.front().key, entries_.begin());
    bytes_ += bytes;
}

void ShapeMaskCache::evictTo(size_t capacity) {
    while (bytes_ > capacity && !entries_.empty()) {
        Entry& last = entries_.back();
        // The index entry is erased before the pop, since its key views this entry's string.
        index_.erase(last.key);
        bytes_ -= last.bytes;
        cairo_surface_destroy(last.mask.surface);
        entries_.pop_back();
    }
}

void ShapeMaskCache::clear() { evictTo(0); }

} // namespace kep::ui
