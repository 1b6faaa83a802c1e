/*
 * Resolves a bare file name to a path by trying folders in order, each by exact spelling first and
 * by a directory scan second. AssetFolders builds a list of the kind FindInFolders walks. File
 * system errors end a search quietly instead of throwing.
 */
#include "file_lookup.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include <unistd.h>

#include "data/ascii_case.h"

namespace mogpon {

namespace {

bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path{} : self.parent_path();
}

std::optional<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& folder, std::string_view name) {
  if (!IsPlainName(name)) return std::nullopt;
  std::error_code error;
  const auto exact = folder / std::filesystem::path(std::string(name));
  if (std::filesystem::exists(exact, error)) return exact;

  std::vector<std::filesystem::path> matches;
  // A missing or unreadable folder sets error, which ends the loop without an exception.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (EqualIgnoringAsciiCase(entry, name)) matches.push_back(it->path());
  }
  if (matches.empty()) return std::nullopt;
  // Directory order is unspecified, so the smallest path decides: asked for deco1.bmp, DECO1.BMP
  // beats Deco1.bmp because 'E' sorts before 'e'.
  return *std::min_element(matches.begin(), matches.end());
}

std::optional<std::filesystem::path> FindInFolders(const std::vector<std::filesystem::path>& folders,
                                                   std::string_view name) {
  // Folder order outranks spelling: a differently cased match in an early folder beats an exact
  // one later.
  for (const auto& folder : folders)
    if (auto found = FindIgnoringCase(folder, name)) return found;
  return std::nullopt;
}

std::vector<std::filesystem::path> AssetFolders() {
  std::vector<std::filesystem::path> folders{"."};
  // A variable that is set but empty counts as unset.
  if (const char* configured = std::getenv("MOGPON_ASSET_DIR"); configured && *configured)
    folders.emplace_back(configured);
  const auto program = ProgramFolder();
  if (!program.empty()) {
    folders.push_back(program / "assets");
    folders.push_back((program / MOGPON_ASSETS_FROM_PROGRAM).lexically_normal());
  }
  return folders;
}

}  // namespace mogpon
