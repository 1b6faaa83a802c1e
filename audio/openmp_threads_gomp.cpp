// FluidSynth linked with GNU's OpenMP runtime, libgomp (Debian's).
#include "audio/tune_synth.h"

extern "C" void omp_set_num_threads(int threads);

namespace mogpon {

void KeepOpenMpRegionsOnThisThread() { omp_set_num_threads(1); }

}  // namespace mogpon
