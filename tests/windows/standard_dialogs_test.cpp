// SPDX-License-Identifier: GPL-2.0-or-later
// Qt's own dialogs as the program shows them speak Japanese as the program does (under the
// C locale the suite runs in, and any language the program has no texts for); an
// exception escaping a handler ends the program with the error box, not an abort; and the
// program ends through its end, which stops the event loop whenever the end comes.
#include <QColorDialog>
#include <QInputDialog>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

#include "windows/application.h"
#include "windows/form1.h"
#include "windows/form4.h"
#include "windows/services.h"
#include "window_test_support.h"

namespace mogpon {
namespace {

TEST(StandardDialogs, ColourPickerAndNameBoxSpeakJapanese) {
  QtDialogs dialogs;
  const struct {
    const char* dialog;
    std::function<void()> open;
    QStringList expected;
  } cases[] = {
      {"colour picker",
       [&] { EXPECT_EQ(dialogs.PickColour(nullptr, Qt::red), std::nullopt); },
       {"色を選択", "基本カラー(&B)", "OK", "キャンセル"}},
      {"name box",
       [&] { EXPECT_EQ(dialogs.InputName(nullptr, "ユーザー名を入れてください｡", "ユーザー名入力"), ""); },
       {"ユーザー名入力", "OK", "キャンセル"}},
  };
  for (const auto& c : cases) {
    const QStringList texts = testing::ModalDialogTexts(c.open);
    ASSERT_FALSE(texts.isEmpty()) << c.dialog;
    for (const QString& text : c.expected) EXPECT_TRUE(texts.contains(text)) << c.dialog << ": " << text.toStdString();
    for (const char* english : {"Select Color", "Basic colors", "Cancel"})
      EXPECT_FALSE(texts.contains(english)) << c.dialog << ": " << english;
  }
}

TEST(EscapedError, AnExceptionFromAHandlerEndsTheProgramWithTheErrorBox) {
  auto* app = qobject_cast<GameApplication*>(QApplication::instance());
  ASSERT_NE(app, nullptr);
  testing::WindowFixture fixture;
  QPointer<Form1> main = &fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  app->onEscapedError = [&](const std::exception& error) { fixture.program().FailOnException(error); };
  // A handler run by the event loop, as a timer's tick is. (Thrown through a mouse event,
  // the exception would also leave Qt's half-delivered event behind, which the sanitizer
  // build reports as a leak that is not ours.)
  QTimer::singleShot(0, main, [] { throw std::runtime_error("no CP932 to UTF-8 conversion"); });
  // qWaitFor rather than QTRY_VERIFY, whose expansion narrows a std::chrono count on Qt 6.8.
  EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.program().failed(); }, 5000));
  app->onEscapedError = nullptr;

  EXPECT_TRUE(fixture.program().failed());
  EXPECT_EQ(fixture.end.statuses, std::vector<int>{1});
  ASSERT_EQ(fixture.dialogs.messages.size(), 1u);
  EXPECT_TRUE(fixture.dialogs.messages[0].contains("no CP932 to UTF-8 conversion"));
  EXPECT_EQ(fixture.dialogs.lastTitle, "モグポン２");
  EXPECT_TRUE(!main || !main->isVisible());
}

// A failure outside every event loop (no target picture, before the main window opens)
// ends the program through its end, once, with status 1, and leaves the event loops alone:
// the next modal box still waits for its answer.
TEST(ProgramEnd, AFailureEndsThroughTheProgramsEndAndTheNextBoxStillWaits) {
  testing::WindowFixture fixture(false);
  ASSERT_TRUE(fixture.program().Start());
  fixture.dialogs.inputs.push_back("XYZ");  // a slot without a name is named first
  fixture.program().SelectionWindow()->List1->setCurrentRow(0);
  fixture.program().SelectionWindow()->List1_DblClick();
  ASSERT_TRUE(fixture.program().failed());
  EXPECT_EQ(fixture.end.statuses, std::vector<int>{1});
  QtDialogs dialogs;
  EXPECT_FALSE(testing::ModalDialogTexts([&] { dialogs.PickColour(nullptr, Qt::red); }).isEmpty());
}

// The real end stops the application's event loop with the status, whether it comes from
// inside the loop or before the loop has started (as a failure at the start does).
TEST(ProgramEnd, TheEventLoopStopsWithTheStatusWheneverTheEndComes) {
  EventLoopEnd end;
  const struct {
    const char* when;
    std::function<void()> ask;
  } cases[] = {
      {"from inside the loop", [&] { QTimer::singleShot(0, [&] { end.End(3); }); }},
      {"before the loop runs", [&] { end.End(3); }},
  };
  for (const auto& c : cases) {
    // Only so that a loop the end never stops cannot hang the suite.
    QTimer failSafe;
    failSafe.setSingleShot(true);
    failSafe.callOnTimeout([] { QCoreApplication::exit(-2); });
    failSafe.start(10000);
    c.ask();
    EXPECT_EQ(QApplication::exec(), 3) << c.when;
  }
}

QStringList messagesPassedOn;

TEST(QtMessages, OnlyTheRuntimeFolderFallbackNoticeIsKeptQuiet) {
  const QtMessageHandler testRunners = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& message) { messagesPassedOn << message; });
  QuietenQtFallbackNotices();
  QuietenQtFallbackNotices();  // twice must not make the filter pass messages to itself
  qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'");
  qWarning("QStandardPaths: wrong permissions on runtime directory /run/user/0");
  qCritical("something really failed");
  qInstallMessageHandler(testRunners);
  EXPECT_EQ(messagesPassedOn, QStringList({"QStandardPaths: wrong permissions on runtime directory /run/user/0",
                                           "something really failed"}));
}

}  // namespace
}  // namespace mogpon
