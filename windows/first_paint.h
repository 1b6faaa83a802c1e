// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Work that can wait for the first window: on a machine with one or two cores, a thread
// started beside the first window's making holds that window back.

#include <functional>

namespace mogpon {

// Runs job on the user-interface thread once the first paint of a window after this call is
// done.
void AfterFirstPaint(std::function<void()> job);

}  // namespace mogpon
