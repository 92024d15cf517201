#pragma once

// The allocator keeps the pages of freed memory for later allocations. After the mails of a run that
// memory is not needed again soon; handing it back keeps the peak of what comes after low.
namespace TFreedMemory {
// Returns the freed pages of every thread's heap to the system. Does nothing where the program does not
// allocate through jemalloc (the sanitizer builds).
void ReturnToSystem();
} // namespace TFreedMemory
