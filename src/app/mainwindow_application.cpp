// SPDX-License-Identifier: GPL-3.0-or-later
// The application object.
#include "app/mainwindow_application.h"

#include "app/batch.h"
#include "app/mainwindow.h"
#include "app/translations.h"

#include "toolkit/dialogservice.h"

#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <exception>
#include <new>

// Gives the program its name, version, icon and translations before a window is built, and is the
// last stop for exceptions that escape a command. The timer starts first, so it also covers the
// rest of this set-up. Events pass through notify, which turns an escaped exception into a text
// for ShowError; CreateMainWindow catches for itself and reports the same way. ShowError then
// chooses between ending a batch run and showing a box.
TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  startTimer.start();
  setApplicationName(QStringLiteral("Wox"));
  setApplicationVersion(QStringLiteral(WOX_VERSION));
  setDesktopFileName(QStringLiteral("io.github.wox_editor.wox"));
  setWindowIcon(ProgramIcon());
  InstallCzechTranslations(*this);
}

QIcon TApplication::ProgramIcon() {
  if (QIcon::hasThemeIcon(QStringLiteral("wox"))) return QIcon::fromTheme(QStringLiteral("wox"));
  // The format is asked for first because a QIcon made from a picture Qt cannot decode reports no
  // error; it would just stay blank.
  if (QImageReader::supportedImageFormats().contains("svg")) return QIcon(QStringLiteral(":/help/wox.svg"));
  // Without SVG support: the same picture, drawn.
  QIcon icon;
  for (int size : {16, 32, 48, 64}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // All shapes below use a 64 by 64 grid; at size 16 the scale is 0.25, so the 2-unit outline
    // becomes half a pixel.
    p.scale(size / 64.0, size / 64.0);
    p.setPen(QPen(QColor(0x3a, 0x3a, 0x3a), 2));
    p.setBrush(QColor(0xfd, 0xfd, 0xfd));
    p.drawRoundedRect(QRectF(6, 4, 46, 56), 4, 4);
    p.setPen(QPen(QColor(0x9a, 0xa7, 0xb8), 3, Qt::SolidLine, Qt::RoundCap));
    for (int y : {16, 24, 32, 40}) p.drawLine(14, y, y == 24 ? 44 : 38, y);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x5f, 0xa8));
    // Centre 44 and radius 15 span 29 to 59, the same square the text is centred in below.
    p.drawEllipse(QPointF(44, 44), 15, 15);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(17);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(29, 29, 30, 30), Qt::AlignCenter, QStringLiteral("(λ)"));
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    // bad_alloc derives from std::exception, so its handler has to stay first to give its own
    // message.
    return QApplication::notify(receiver, event);
  } catch (const std::bad_alloc&) {
    ShowError(OutOfMemoryMessage());
  } catch (const std::exception& e) {
    ShowError(QString::fromUtf8(e.what()));
  } catch (...) {
    ShowError(QStringLiteral("Neočekávaná chyba"));
  }
  return false;
}

QString TApplication::OutOfMemoryMessage() {
  return QStringLiteral("Nedostatek paměti: operaci nelze dokončit.");
}

void TApplication::ShowError(const QString& message) {
  // A batch run has nobody to go on for: it ends with the message and a status of its own.
  if (TfrmMain::BatchMode) BatchFail(message.toUtf8().constData());
  DialogService::Current().Error(activeWindow(), message);
}

TfrmMain* TApplication::CreateMainWindow(const QList<TFileArgument>& files) {
  TfrmMain* main = nullptr;
  try {
    main = new TfrmMain(files);
  } catch (const std::bad_alloc&) {
    ShowError(OutOfMemoryMessage());
    return nullptr;
  } catch (const std::exception& e) {
    ShowError(QString::fromUtf8(e.what()));
    return nullptr;
  }
  // The constructor finished but the window is unusable, so it is deleted here and callers only
  // need to test for null.
  if (main->StartupFailed()) {
    delete main;
    return nullptr;
  }
  return main;
}
