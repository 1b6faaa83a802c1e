// FluidSynth built without OpenMP.
#include "audio/openmp_threads.h"

namespace mogpon {

void KeepOpenMpRegionsOnThisThread() {}

}  // namespace mogpon
