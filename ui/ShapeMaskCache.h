#pragma once
// Coverage masks of filled and stroked shapes, kept across redraws. Rasterising a curved shape (a
// knob's ring, a button's rounded border) costs many times more than painting a colour through its
// mask, and every redraw paints the same shapes again. A mask serves every later drawing of the same
// shape under the same transform at the same position within a device pixel, wherever whole pixels
// move it. Main thread only.

#include <cairo.h>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

namespace kep::ui {

class ShapeMaskCache {
public:
    struct Mask {
        cairo_surface_t* surface = nullptr;  // A8 coverage; null when absent
        int x = 0;  // where the mask's corner lies, in device pixels from the shape's whole-pixel anchor
        int y = 0;
    };

    // At most this many bytes of masks; the least recently used go first.
    static constexpr size_t kCapacityBytes = 24u << 20;
    // Larger shapes are drawn directly: painting a mask costs its whole area, rasterising a large
    // outline only its edges.
    static constexpr int kMaxMaskPixels = 256 * 256;

    static ShapeMaskCache& shared();
    ShapeMaskCache() = default;
    ~ShapeMaskCache();
    ShapeMaskCache(const ShapeMaskCache&) = delete;
    ShapeMaskCache& operator=(const ShapeMaskCache&) = delete;

    // The mask for a key (its surface stays owned by the cache), or one with a null surface.
    Mask find(const std::string& key);
    // Takes the mask's surface.
    void insert(std::string key, Mask mask);
    size_t byteSize() const { return bytes_; }
    size_t count() const { return entries_.size(); }
    void clear();

private:
    struct Entry {
        std::string key;
        Mask mask;
        size_t bytes;
    };
    void evictTo(size_t capacity);

    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
    size_t bytes_ = 0;
};

} // namespace kep::ui
