#pragma once
// FluidSynth reads a soundfont in an OpenMP region, after which OpenMP keeps an idle thread
// per core for the whole run; one thread reads it as fast. So the loading thread asks for
// regions of one (synth.cpu-cores covers only FluidSynth's mixer).

namespace mogpon {

void KeepOpenMpRegionsOnThisThread();

}  // namespace mogpon
