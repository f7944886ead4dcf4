// SPDX-License-Identifier: GPL-3.0-or-later
// A real screenshot under Xvfb: the main window with two editor windows must not be blank.
// The outer test runs this program again under xvfb-run, where the inner test takes the picture.
#include "apptest.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QWindow>

using ScreenshotTest = AppTest;

TEST_F(ScreenshotTest, Capture) {
  const QByteArray out = qgetenv("WOX_SCREENSHOT_OUT");
  if (out.isEmpty()) GTEST_SKIP() << "taken only inside the Xvfb run of TakenUnderXvfb";
  WriteUserStartup("(print 'ready)");
  Start();
  w->resize(1000, 700);
  w->move(0, 0);
  EditorWith("hello.lsp", "# A script\n(progn\n  (print \"Hello\")\n  (plus 1 2))\n");
  EditorWith("notes.txt", "Wox 1.0\nA programmable editor.\n");
  w->CmdWindowTileH();
  w->RunScriptText("(str-cat \"two \" \"windows\")");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  QTest::qWait(300);
  QPixmap shot = w->windowHandle()->screen()->grabWindow(w->winId());
  ASSERT_FALSE(shot.isNull());
  ASSERT_TRUE(shot.save(QString::fromLocal8Bit(out), "PNG"));
}

TEST(ScreenshotUnderXvfb, TakenUnderXvfb) {
  const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
  if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  QTemporaryDir tmp;
  const QString png = tmp.filePath("screenshot.png");
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("WOX_SCREENSHOT_OUT", png);
  p.setProcessEnvironment(env);
  p.start(xvfb, {"-a", "-s", "-screen 0 1280x800x24", QFileInfo("/proc/self/exe").symLinkTarget(),
                 "--gtest_filter=ScreenshotTest.Capture"});
  ASSERT_TRUE(p.waitForFinished(120000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString() << p.readAllStandardError().toStdString();

  QImage img(png);
  ASSERT_FALSE(img.isNull()) << "no screenshot written";
  EXPECT_GE(img.width(), 800);
  EXPECT_GE(img.height(), 500);
  // A blank window has a handful of colours; menus, tool bars, text and frames give many.
  QSet<QRgb> colours;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2) colours.insert(img.pixel(x, y));
  EXPECT_GT(colours.size(), 20);
  // Keep a copy for the documentation when asked to.
  const QByteArray keep = qgetenv("WOX_SCREENSHOT_KEEP");
  if (!keep.isEmpty()) {
    QFile::remove(QString::fromLocal8Bit(keep));
    QFile::copy(png, QString::fromLocal8Bit(keep));
  }
}
