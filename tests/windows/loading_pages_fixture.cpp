// A small library for the loading-pages test: code, a table of pointers the loader
// relocates and then seals read-only, and a variable the library writes.

namespace {

const char* const kWords[] = {"mogura", "pon"};
int calls = 0;

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* fixture_word(int index) { return kWords[index]; }
extern "C" __attribute__((visibility("default"))) int fixture_count() { return ++calls; }
