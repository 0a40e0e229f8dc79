#pragma once
// A block of bytes that begins on a page boundary; its bytes are not cleared (a run of
// many small files would pay for every page). The system copies between the page
// cache and a process fastest when the two sides line up, so every block the files
// are read into or written from is one of these.

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

constexpr size_t PageBytes = 4096;

struct PageBlock {
  PageBlock() = default;
  // Throws std::bad_alloc when the memory cannot be had. Asked for without throwing
  // and thrown here, so that a sanitizer's allocator, which may only return nothing,
  // gives the program's own failure too.
  explicit PageBlock(size_t size)
      : bytes_(static_cast<char*>(
            ::operator new (size == 0 ? 1 : size, std::align_val_t{PageBytes}, std::nothrow))),
        size_(size) {
    if (!bytes_) throw std::bad_alloc();
  }

  char* data() const { return bytes_.get(); }
  size_t size() const { return size_; }

 private:
  struct Free {
    void operator()(char* bytes) const { ::operator delete (bytes, std::align_val_t{PageBytes}); }
  };
  std::unique_ptr<char, Free> bytes_;
  size_t size_ = 0;
};
