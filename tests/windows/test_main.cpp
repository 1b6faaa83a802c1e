// Window tests run in the program's own application object (Japanese Qt texts, escaped
// exceptions caught); the offscreen platform is set by the test runner.
#include <gtest/gtest.h>

#include "windows/application.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  mogpon::GameApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
