#pragma once

// Counts every heap allocation of the benchmark program, Qt's containers included (they call malloc directly, not
// operator new): the program's own malloc family wins over the C library's and hands on to glibc's entry points.
// Include it in one source file of a benchmark program only: it defines the process's malloc, calloc and realloc.

#include <atomic>
#include <cstddef>

namespace velkor::bench {

inline std::atomic<long long> allocations{0};

} // namespace velkor::bench

extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *pointer, std::size_t size);

void *malloc(std::size_t size)
{
    velkor::bench::allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size)
{
    velkor::bench::allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, std::size_t size)
{
    velkor::bench::allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
}
