#include "core/platform/freed_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qv {

void returnFreedMemoryToSystem() {
#if defined(__GLIBC__)
    // Every arena, the threads' too; nothing kept in reserve at the heap's top.
    malloc_trim(0);
#endif
}

}  // namespace qv
