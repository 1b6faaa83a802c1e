#pragma once
// FluidSynth reads a soundfont's samples in an OpenMP parallel region, and OpenMP then
// keeps a pool of idle threads, one for each other core, for the rest of the run. A
// SoundFont 2 file is read as one block, which one thread reads as fast: so the thread
// that loads it asks OpenMP's runtime for regions of one thread (omp_set_num_threads, the
// OpenMP API's own means; FluidSynth's synth.cpu-cores covers only its mixer). Where
// FluidSynth is built without OpenMP there is nothing to ask.

namespace mogpon {

void KeepOpenMpRegionsOnThisThread();

}  // namespace mogpon
