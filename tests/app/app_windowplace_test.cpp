// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's size, position and maximised state: saved at the end of a run into the settings
// file beside the options, given back at the next start, and only where a screen shows it.
#include "apptest.h"

#include "app/usersettings.h"
#include "app/windowplace.h"
#include "options/options.h"
#include "options/optionsform.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

class WindowPlaceTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(config.isValid());
    saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  }
  void TearDown() override {
    TOptionsFrm::ExecOverride = nullptr;
    AppTest::TearDown();
    qputenv("XDG_CONFIG_HOME", saved);
  }
  QByteArray Settings() const { return ReadFile(UserSettingsPath()); }
  void WriteSettings(const QByteArray& bytes) {
    QDir().mkpath(UserConfigFolder());
    QFile f(UserSettingsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Ends the run as the user does, then starts the next one.
  void CloseAndRestart() {
    ASSERT_TRUE(w->close());
    delete w;
    w = nullptr;
    Flush();
    Start();
  }
  QTemporaryDir config;
  QByteArray saved;
};

TEST_F(WindowPlaceTest, SizePlaceAndMaximisedKeptBetweenRuns) {
  Start();
  ASSERT_NE(w->size(), QSize(610, 420));
  w->setGeometry(40, 30, 610, 420);
  CloseAndRestart();
  EXPECT_TRUE(Settings().contains("(nil nil (okno 40 30 610 420 nil))")) << Settings().toStdString();
  EXPECT_EQ(w->size(), QSize(610, 420));
  EXPECT_EQ(w->geometry().topLeft(), QPoint(40, 30));
  EXPECT_FALSE(w->isMaximized());

  w->showMaximized();
  Flush();
  CloseAndRestart();
  EXPECT_TRUE(w->isMaximized());
  // Back from maximised, it has the size it had before.
  w->showNormal();
  Flush();
  EXPECT_EQ(w->size(), QSize(610, 420));
}

// A place that no screen shows, or only a sliver of its top edge, falls back to the default.
TEST_F(WindowPlaceTest, PlaceOffEveryScreenFallsBackToTheDefault) {
  Start();  // no place saved yet
  const QSize byDefault = w->size();
  delete w;
  w = nullptr;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* what;
    TWindowPlace place;
    bool used;
  } cases[] = {
      {"inside", {screen.x() + 10, screen.y() + 10, 500, 300, false}, true},
      {"sticking out below and right", {screen.right() - 200, screen.bottom() - 40, 500, 300, false}, true},
      {"on a screen that is gone", {screen.right() + 2000, screen.y() + 10, 500, 300, false}, false},
      {"above the screen", {screen.x() + 10, screen.y() - 400, 500, 300, false}, false},
      {"only a sliver on the left", {screen.x() - 450, screen.y() + 10, 500, 300, true}, false},
      {"larger than the screen",
       {screen.x() + 10, screen.y() + 10, screen.width() + 300, screen.height() + 200, false},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlaceOnScreen(c.place), c.used);
    const TWindowPlace& p = c.place;
    WriteSettings(QStringLiteral("(nil nil (okno %1 %2 %3 %4 %5))")
                      .arg(p.x)
                      .arg(p.y)
                      .arg(p.width)
                      .arg(p.height)
                      .arg(p.maximized ? "t" : "nil")
                      .toUtf8());
    Start();
    EXPECT_EQ(w->size(), c.used ? QSize(p.width, p.height).boundedTo(screen.size()) : byDefault);
    if (c.used) {
      EXPECT_EQ(w->geometry().topLeft(), QPoint(p.x, p.y));
    }
    EXPECT_FALSE(w->isMaximized());
    delete w;
    w = nullptr;
    Flush();
  }
}

// The options and the place share the file: saving one keeps the other; a damaged file is left as
// it is at the end; a place of another shape, and parts of other versions, damage nothing.
TEST_F(WindowPlaceTest, OptionsAndPlaceKeepEachOther) {
  Start();
  w->resize(620, 430);
  w->Options->TabWidth = 6;
  TOptionsFrm::ExecOverride = [](TOptionsFrm&) { return int(QDialog::Accepted); };
  w->CmdToolsOptions();
  ASSERT_TRUE(Settings().contains(" 6 "));
  CloseAndRestart();
  EXPECT_EQ(w->Options->TabWidth, 6);
  EXPECT_EQ(w->size(), QSize(620, 430));
  w->Options->TabWidth = 3;
  w->CmdToolsOptions();
  EXPECT_TRUE(Settings().contains("(okno ")) << Settings().toStdString();
  delete w;  // ended without a close: nothing more written
  w = nullptr;
  Start();
  EXPECT_EQ(w->Options->TabWidth, 3);
  EXPECT_EQ(w->size(), QSize(620, 430));

  const QByteArray good = Settings();
  const QByteArray odd[] = {
      QByteArray(good).replace("(okno ", "(okno x "),              // no place
      QByteArray(good).replace("(okno ", "(pozdeji 1 2) (okno "),  // a part of a later version
  };
  for (const QByteArray& text : odd) {
    WriteSettings(text);
    delete w;
    w = nullptr;
    Start();
    EXPECT_EQ(w->Options->TabWidth, 3) << text.toStdString();
    EXPECT_TRUE(w->ConsoleLines().filter(QStringLiteral("poškozený")).isEmpty()) << text.toStdString();
  }

  const QByteArray damaged = "(((t t t t 4) t)";
  WriteSettings(damaged);
  delete w;
  w = nullptr;
  Start();
  const int lines = w->ConsoleLines().size();
  ASSERT_TRUE(w->close());
  EXPECT_EQ(Settings(), damaged);
  EXPECT_EQ(w->ConsoleLines().size(), lines) << "the damage was told once, at the start";
}

TEST_F(WindowPlaceTest, BatchRunsNeitherReadNorWriteIt) {
  const QByteArray text = "(nil nil (okno 30 20 500 300 nil))\n";
  WriteSettings(text);
  TfrmMain::BatchMode = true;
  w = new TfrmMain;
  EXPECT_NE(w->size(), QSize(500, 300));
  w->resize(640, 480);
  EXPECT_TRUE(w->close());
  TfrmMain::BatchMode = false;
  EXPECT_EQ(Settings(), text);
}

}  // namespace
