/*
 * Starts reading fontconfig's configuration on a second thread during construction.
 */
#include "windows/font_warmup.h"

#include <fontconfig/fontconfig.h>

namespace mogpon {

FontWarmUp::FontWarmUp() : reader_([] { FcInit(); }) {}

}  // namespace mogpon
