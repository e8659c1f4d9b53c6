#pragma once

// Memory a reader freed after turning a large file down stays with the allocator: the many small blocks of a
// refused tree sit in its heaps (one per thread that read), and the process keeps them resident long after. This
// hands what the heaps hold free back to the system, where the allocator allows it; elsewhere it does nothing.
// It walks every heap: for the moments after a large refusal or a cache eviction, not after every read.

namespace velkor {

void returnFreedMemory();

} // namespace velkor
