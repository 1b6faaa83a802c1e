/*
 * Has each window change run malloc_trim, keeping no spare heap top.
 */
#include "process/heap_trimmer.h"

#include <malloc.h>

namespace mogpon {

HeapTrimmer::HeapTrimmer() : trim_([] { malloc_trim(0); }) {}

}  // namespace mogpon
