// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Work that can wait for the first window: on a machine whose cores are all taken, a
// thread started beside the first window's making holds that window back.

#include <functional>

namespace mogpon {

// Runs job on the user-interface thread once the first window painted since this call has
// been put on the screen.
void AfterFirstPaint(std::function<void()> job);

}  // namespace mogpon
