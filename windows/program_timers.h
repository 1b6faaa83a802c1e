#pragma once
// The timers the program's windows tick on, as main hands them over: Qt's in the program
// (program_timers.cpp), Qt's with every tick traced in the bench build of the program
// (bench/tick_trace.cpp), so the program itself never looks for a trace.

#include "windows/services.h"

namespace mogpon {

TimerFactory ProgramTimers();

}  // namespace mogpon
