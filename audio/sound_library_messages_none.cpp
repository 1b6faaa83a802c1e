// Systems whose sound library prints nothing of its own.
#include "audio/sound_library_messages.h"

namespace mogpon {

void SilenceSoundLibraryMessages() {}

}  // namespace mogpon
