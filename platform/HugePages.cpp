#include "platform/HugePages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>
#include <utility>

namespace kep::platform {

namespace {

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

size_t pageSize() {
    static const auto size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

size_t mappedLength(size_t bytes) { return (bytes + pageSize() - 1) / pageSize() * pageSize(); }

// Mapped memory, starting on a 2 MB boundary from 2 MB on. Throws std::bad_alloc.
void* allocatePages(size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes > SIZE_MAX - 2 * kHugePage) throw std::bad_alloc();
    const size_t length = mappedLength(bytes);
    // Mapped with a 2 MB page's room to spare, so that the buffer can start on such a page; the
    // spare room is given back at once.
    const size_t spare = length >= kHugePage ? kHugePage : 0;
    void* mapped = mmap(nullptr, length + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    auto* start = static_cast<uint8_t*>(mapped);
    if (spare > 0) {
        const auto at = reinterpret_cast<uintptr_t>(mapped);
        const size_t head = ((at + kHugePage - 1) & ~(kHugePage - 1)) - at;
        if (head > 0) munmap(start, head);
        if (spare > head) munmap(start + head + length, spare - head);
        start += head;
    }
    return start;
}

void freePages(void* data, size_t bytes) {
    if (data != nullptr) munmap(data, mappedLength(bytes == 0 ? 1 : bytes));
}

} // namespace

void adviseHugePages(const void* data, size_t bytes) {
#ifdef MADV_HUGEPAGE
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
    if (data == nullptr || last <= first) return;
    // Only a hint: a kernel without such pages refuses it, and the buffer works all the same.
    (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

PageBuffer::~PageBuffer() { release(); }

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void PageBuffer::reserve(size_t bytes) {
    if (bytes <= size_) return;
    release();
    data_ = allocatePages(bytes);
    size_ = bytes;
    adviseHugePages(data_, size_);
}

void PageBuffer::release() {
    freePages(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

} // namespace kep::platform
