// Linux: SDL's ALSA driver, trying a machine without a sound card, has ALSA's library print
// every step that failed. ALSA's own handler for its messages takes them instead; SDL loads
// the same library, so the handler is the one it uses.
#include "audio/sound_library_messages.h"

#include <alsa/asoundlib.h>

namespace mogpon {

namespace {

void Drop(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/, const char* /*format*/, ...) {}

}  // namespace

void SilenceSoundLibraryMessages() { snd_lib_error_set_handler(&Drop); }

}  // namespace mogpon
