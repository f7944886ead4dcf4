// The application object.
#include "app/mainwindow_application.h"

#include "toolkit/dialogservice.h"

#include <QIcon>
#include <exception>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  startTimer.start();
  setApplicationName(QStringLiteral("Wox"));
  setApplicationVersion(QStringLiteral("1.0"));
  setDesktopFileName(QStringLiteral("wox"));
  setWindowIcon(QIcon::fromTheme(QStringLiteral("wox"), QIcon(QStringLiteral(":/help/wox.svg"))));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ShowError(QString::fromUtf8(e.what()));
  } catch (...) {
    ShowError(QStringLiteral("Neočekávaná chyba"));
  }
  return false;
}

void TApplication::ShowError(const QString& message) {
  DialogService::Current().Error(activeWindow(), message);
}
