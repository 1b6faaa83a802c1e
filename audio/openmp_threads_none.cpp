// FluidSynth built without OpenMP.
#include "audio/tune_synth.h"

namespace mogpon {

void KeepOpenMpRegionsOnThisThread() {}

}  // namespace mogpon
