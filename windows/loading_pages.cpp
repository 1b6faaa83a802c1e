#include "loading_pages.h"

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace mogpon {

namespace {

struct PageRange {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
};

// The pages a segment lies on, partly or wholly.
PageRange PagesOf(const dl_phdr_info& object, const ElfW(Phdr)& segment) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t begin = object.dlpi_addr + segment.p_vaddr;
  return {begin & ~(page - 1), (begin + segment.p_memsz + page - 1) & ~(page - 1)};
}

// The segments the loader may write: writable data, and relocated data it then seals.
bool MayBeWritten(const ElfW(Phdr)& segment) {
  return segment.p_type == PT_GNU_RELRO || (segment.p_type == PT_LOAD && (segment.p_flags & PF_W) != 0);
}

bool IsReadOnlyLoad(const ElfW(Phdr)& segment) {
  return segment.p_type == PT_LOAD && (segment.p_flags & PF_W) == 0;
}

// A library whose code the loader writes relocations into keeps every page.
bool HasTextRelocations(const dl_phdr_info& object) {
  for (int i = 0; i < object.dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = object.dlpi_phdr[i];
    if (segment.p_type != PT_DYNAMIC) continue;
    const auto* entry = reinterpret_cast<const ElfW(Dyn)*>(object.dlpi_addr + segment.p_vaddr);
    for (; entry->d_tag != DT_NULL; ++entry) {
      if (entry->d_tag == DT_TEXTREL) return true;
      if (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL) != 0) return true;
    }
  }
  return false;
}

// Trims off the ends of `pages` that share a page with a segment that may be written; empty
// when such a segment lies inside it.
PageRange WithoutWrittenPages(const dl_phdr_info& object, PageRange pages) {
  for (int i = 0; i < object.dlpi_phnum && pages.start < pages.end; ++i) {
    if (!MayBeWritten(object.dlpi_phdr[i])) continue;
    const PageRange written = PagesOf(object, object.dlpi_phdr[i]);
    if (written.end <= pages.start || pages.end <= written.start) continue;
    if (written.start <= pages.start) {
      pages.start = std::min(written.end, pages.end);
    } else if (written.end >= pages.end) {
      pages.end = written.start;
    } else {
      return {};
    }
  }
  return pages;
}

void ReleaseReadOnlySegments(const dl_phdr_info& object) {
  if (HasTextRelocations(object)) return;
  // All found before any is let go: the program headers lie in the first segment's pages.
  std::vector<PageRange> readOnly;
  for (int i = 0; i < object.dlpi_phnum; ++i) {
    if (!IsReadOnlyLoad(object.dlpi_phdr[i])) continue;
    const PageRange pages = WithoutWrittenPages(object, PagesOf(object, object.dlpi_phdr[i]));
    if (pages.start < pages.end) readOnly.push_back(pages);
  }
  for (const PageRange& pages : readOnly) {
    madvise(reinterpret_cast<void*>(pages.start), pages.end - pages.start, MADV_DONTNEED);
  }
}

}  // namespace

std::set<std::uintptr_t> LoadedLibraries() {
  std::set<std::uintptr_t> objects;
  dl_iterate_phdr(
      [](dl_phdr_info* object, std::size_t, void* found) {
        static_cast<std::set<std::uintptr_t>*>(found)->insert(object->dlpi_addr);
        return 0;
      },
      &objects);
  return objects;
}

// Runs while the loader's list is locked: no library found here is unloaded meanwhile, and
// one still being loaded has its read-only segments mapped already.
void ReleaseLoadingPages(std::set<std::uintptr_t>& known) {
  dl_iterate_phdr(
      [](dl_phdr_info* object, std::size_t, void* knownObjects) {
        if (static_cast<std::set<std::uintptr_t>*>(knownObjects)->insert(object->dlpi_addr).second) {
          ReleaseReadOnlySegments(*object);
        }
        return 0;
      },
      &known);
}

}  // namespace mogpon
