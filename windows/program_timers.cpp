/*
 * Hands out the plain Qt tick timers, with no tracing.
 */
#include "windows/program_timers.h"

namespace mogpon {

TimerFactory ProgramTimers() { return NewQtTickTimer; }

}  // namespace mogpon
