#pragma once
// Buffers of megabytes about to be filled (a restored state, a slot's sample) ask the kernel for
// 2 MB pages: fresh memory then costs a few faults rather than one per 4 KB page, which on some
// machines is most of the time a project takes to open.

#include <cstddef>
#include <cstdint>

namespace kep::platform {

// A hint over the whole 2 MB pages that lie inside the buffer; nothing for smaller buffers or
// where the kernel does not offer such pages. Never touches the memory itself.
void adviseHugePages(const void* data, size_t bytes);

// Scratch memory for megabytes at a time, straight from the kernel, starting on a 2 MB boundary
// and laid out in 2 MB pages where they are offered: it goes back to the system when released,
// whatever the allocator would keep of a buffer it handed out.
class PageBuffer {
public:
    PageBuffer() = default;
    ~PageBuffer();
    PageBuffer(PageBuffer&& other) noexcept;
    PageBuffer& operator=(PageBuffer&& other) noexcept;
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    // Room for at least `bytes` bytes; what the buffer held is not kept when it grows. Throws
    // std::bad_alloc when the system has no memory to give.
    void reserve(size_t bytes);
    uint8_t* data() const { return static_cast<uint8_t*>(data_); }
    size_t capacity() const { return size_; }

private:
    void release();

    void* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace kep::platform
