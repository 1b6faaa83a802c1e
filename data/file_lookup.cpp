#include "file_lookup.h"

#include <algorithm>
#include <system_error>

#include "data/ascii_case.h"
#include "data/utf8_path.h"

namespace mogpon {

namespace {

bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

std::optional<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& folder, std::string_view name) {
  if (!IsPlainName(name)) return std::nullopt;
  // The folder is read even when the name as asked for is there: on a file system that
  // ignores case (Windows', FAT) the name as asked for is there whatever the entry's spelling.
  std::error_code error;
  std::vector<std::filesystem::path> matches;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string entry = Utf8Of(it->path().filename());
    if (entry == name) return it->path();
    if (EqualIgnoringAsciiCase(entry, name)) matches.push_back(it->path());
  }
  if (!matches.empty()) return *std::min_element(matches.begin(), matches.end());
  // A folder that may be entered but not read still gives the name as asked for.
  const auto exact = folder / PathFromUtf8(name);
  if (std::filesystem::exists(exact, error)) return exact;
  return std::nullopt;
}

std::optional<std::filesystem::path> FindInFolders(const std::vector<std::filesystem::path>& folders,
                                                   std::string_view name) {
  // Folder order outranks spelling: a differently cased match in an early folder beats an exact
  // one later.
  for (const auto& folder : folders)
    if (auto found = FindIgnoringCase(folder, name)) return found;
  return std::nullopt;
}

}  // namespace mogpon
