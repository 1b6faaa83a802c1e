/*
 * Locates the sound module, compares its ELF headers with the file's size, then maps it and asks
 * its entry point for a starter. Loading without an argument walks the candidate places in order
 * and passes the first existing file to the overload taking a path. A failed check or load yields
 * null.
 */
#include "audio/sound_module.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "data/file_lookup.h"

namespace mogpon {

std::vector<std::filesystem::path> SoundModulePlaces() {
  const auto folder = ProgramFolder();
  // An empty folder would make the first place a bare name, which skips the wholeness check.
  if (folder.empty()) return {};
  return {folder / kSoundModuleFile, folder / MOGPON_SOUND_MODULE_DIR / kSoundModuleFile};
}

namespace {

template <typename T>
bool ReadAt(std::ifstream& in, std::uint64_t offset, T& value) {
  in.seekg(static_cast<std::streamoff>(offset));
  return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), sizeof value));
}

// The entry size must match because the caller steps through the program headers by sizeof.
bool IsNativeSharedObject(const ElfW(Ehdr) & header) {
  return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
         header.e_ident[EI_CLASS] == (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) && header.e_type == ET_DYN &&
         header.e_phentsize == sizeof(ElfW(Phdr));
}

}  // namespace

bool SoundModuleLooksWhole(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return false;
  std::ifstream in(file, std::ios::binary);
  ElfW(Ehdr) header{};
  if (!ReadAt(in, 0, header) || !IsNativeSharedObject(header)) return false;
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment{};
    if (!ReadAt(in, header.e_phoff + std::uint64_t{i} * sizeof segment, segment)) return false;
    if (segment.p_type != PT_LOAD) continue;
    // Testing the offset first keeps the subtraction from wrapping: with size 1000 and offset 900,
    // 200 bytes exceed the 100 left.
    if (segment.p_offset > size || segment.p_filesz > size - segment.p_offset) return false;
  }
  return true;
}

std::unique_ptr<SoundStarter> LoadSoundModule(const std::filesystem::path& file) {
  // A plain name is the loader's to find (tests); a path must hold a whole module.
  if (file.has_parent_path() && !SoundModuleLooksWhole(file)) return nullptr;
  // RTLD_NOW makes an unresolved function fail here instead of at its first call.
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return nullptr;
  const auto entry = reinterpret_cast<SoundModuleEntry>(dlsym(module, kSoundModuleEntry));
  if (!entry) {
    dlclose(module);
    return nullptr;
  }
  // Never closed: its libraries keep threads and per-thread data for the rest of the run.
  return std::unique_ptr<SoundStarter>(entry());
}

std::unique_ptr<SoundStarter> LoadSoundModule() {
  for (const auto& place : SoundModulePlaces()) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(place, error)) continue;
    // The first file found decides, even when it fails to load.
    return LoadSoundModule(place);
  }
  return nullptr;
}

}  // namespace mogpon
