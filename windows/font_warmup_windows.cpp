#include "windows/font_warmup.h"

namespace mogpon {

// Qt asks Windows for its fonts, which the system already holds: nothing to read ahead.
FontWarmUp::FontWarmUp() = default;

}  // namespace mogpon
