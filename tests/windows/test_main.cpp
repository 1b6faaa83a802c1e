// Window tests run in the program's own application object (the language chosen from the
// desktop's, Qt's texts too; escaped exceptions caught) with the faces the program brings
// where it brings any; the offscreen platform and the language are set by the test runner.
#include <gtest/gtest.h>

#include "windows/application.h"
#include "windows/packaged_fonts.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  mogpon::GameApplication app(argc, argv);
  mogpon::AddPackagedFonts();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
