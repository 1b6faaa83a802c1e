#include "process/xlib_catch_up.h"

#include <QGuiApplication>

#include <dlfcn.h>

namespace mogpon {

namespace {

// Xlib's XSync, from the copy Qt's X11 platform has already loaded: the program itself
// loads no Xlib, and under Wayland there is none.
using XSyncFunction = int (*)(void* display, int discard);

XSyncFunction LoadedXSync() {
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  return xlib ? reinterpret_cast<XSyncFunction>(dlsym(xlib, "XSync")) : nullptr;
}

void SyncXlib() {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  void* display = x11 ? x11->display() : nullptr;
  if (!display) return;
  static const XSyncFunction sync = LoadedXSync();
  if (sync) sync(display, 0);
}

}  // namespace

XlibCatchUp::XlibCatchUp() : sync_(SyncXlib) {}

}  // namespace mogpon
