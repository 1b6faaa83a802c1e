// Linux: on a machine without a sound card, ALSA's library prints every step SDL's driver
// tried; its own handler takes them instead (SDL loads the same library).
#include "audio/sound_library_messages.h"

#include <alsa/asoundlib.h>

namespace mogpon {

namespace {

void Drop(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/, const char* /*format*/, ...) {}

}  // namespace

void SilenceSoundLibraryMessages() { snd_lib_error_set_handler(&Drop); }

}  // namespace mogpon
