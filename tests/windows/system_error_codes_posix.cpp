/*
 * Builds the errno list by value, which SystemErrorCodesToTry() then extends with 0 and 9999.
 */
#include "system_error_codes.h"

#include <cerrno>

namespace mogpon::testing {

std::vector<int> WordedSystemErrorCodes() {
  return {EACCES,  EPERM,  EROFS,  ENOSPC, EDQUOT,       EFBIG, EIO,   ENOENT,
          ENOTDIR, EISDIR, EMFILE, ENFILE, ENAMETOOLONG, ELOOP, ENOLCK};
}

}  // namespace mogpon::testing
