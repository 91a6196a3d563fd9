#pragma once

// Counts every heap allocation of the program, so a benchmark or a test can show that a piece of
// work allocates nothing. It replaces the global operator new and delete: include it in exactly
// one source file of a program.

#include <atomic>
#include <cstdlib>
#include <new>

namespace marivex::testing_support {

inline std::atomic<long> gAllocations{0};

// Heap allocations so far.
inline long AllocationCount() {
  return gAllocations.load(std::memory_order_relaxed);
}

}  // namespace marivex::testing_support

// g++ takes the replaced operators for a malloc/free pair it can see through and warns about the
// mismatch, which is exactly the pairing these replacements mean.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  marivex::testing_support::gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
// The standard library asks for some buffers without exceptions (std::stable_sort) and gives
// them back through the plain delete: both forms must come from the same malloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  marivex::testing_support::gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
#pragma GCC diagnostic pop
