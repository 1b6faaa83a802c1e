#pragma once
// Lets Xlib forget the requests it has sent, whenever a window opens or closes.
//
// On X11, Qt sets each window's title through Xlib as well as through XCB. Xlib keeps a
// note of every request it sends until it next waits for an answer from the X server, and
// with XCB reading the server's events it never does: every window opened leaves a few
// notes behind, for as long as the program runs (about 150 bytes a game). A round trip
// through Xlib as a window opens or closes lets it drop them. Elsewhere it does nothing.

#include "process/window_changes.h"

namespace mogpon {

class XlibCatchUp {
 public:
  XlibCatchUp();

 private:
  AfterWindowChanges sync_;
};

}  // namespace mogpon
