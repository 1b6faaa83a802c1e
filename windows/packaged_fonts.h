#pragma once
// The faces a package brings for a system without the layout's Japanese faces (a Windows
// without Japanese fonts, Wine): the fonts/ folder beside the program, where one is.

namespace mogpon {

// After the application is made, before the first text is laid out; the program's default
// face (menus, dialogs) is then the packaged Gothic. Where the system has both of the
// layout's faces, or the program has no fonts/ folder (Linux, where the packages' fonts are
// the system's), it reads nothing.
void AddPackagedFonts();

}  // namespace mogpon
