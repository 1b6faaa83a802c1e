#pragma once
// Lets go of the pages that loading a library read once. Debian links its libraries to bind
// every symbol as they load, so loading one reads its symbol and relocation tables and those
// of every library it needs, and runs the set-up code of each; the kernel maps up to 64 kB
// of the file around every page read. The sound module alone brings in some forty
// libraries (FluidSynth's drivers and file formats among them, which the game never uses):
// about 5 MB read that way, most of it never again.

#include <cstdint>
#include <set>

namespace mogpon {

// The shared objects loaded into the program so far, by load address.
std::set<std::uintptr_t> LoadedLibraries();

// Lets go of the pages of the read-only segments (code, symbol and relocation tables,
// constants) of every shared object loaded and not yet in `known`, and adds it there. The
// pages are the file's own, never written: what the program uses later is read again from
// the file cache. Written pages (relocated pointers, variables) stay, and so does every
// page of a library whose code the loader relocates.
void ReleaseLoadingPages(std::set<std::uintptr_t>& known);

}  // namespace mogpon
