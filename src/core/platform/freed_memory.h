#pragma once

namespace qv {

// Gives the pages of memory this process has freed back to the system. The C
// library keeps what is freed for later allocations, and keeps the pages of
// freed blocks in the middle of its heap resident: after the start screens
// are gone, what they used stays counted against the program until then.
// Where the C library has no such call, it does nothing.
void returnFreedMemoryToSystem();

}  // namespace qv
