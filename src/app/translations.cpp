// SPDX-License-Identifier: GPL-3.0-or-later
// Czech catalogues of Qt and QScintilla, loaded once at start-up.
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// QScintilla's Czech catalogue lacks the items of its own context menu (Undo, Cut, Paste ...). They
// are the items of a line edit's menu, which Qt's catalogue has: borrow those.
class ScintillaMenuTranslator : public QTranslator {
public:
  ScintillaMenuTranslator(const QTranslator* qt, QObject* parent) : QTranslator(parent), qt(qt) {}
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    if (qstrcmp(context, "QsciScintilla") != 0) return {};
    return qt->translate("QLineEdit", source, disambiguation, n);
  }
  bool isEmpty() const override { return false; }

private:
  const QTranslator* qt;
};

}  // namespace

int InstallCzechTranslations(QCoreApplication& app) {
  // Dates and numbers in the file and print dialogs follow the program's language, not the desktop's.
  QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
  // The desktop's own file and colour dialogs would speak the desktop's language; Qt's speak Czech.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  int installed = 0;
  QTranslator* qtbase = nullptr;
  // qtbase covers the widgets and the print dialog; qscintilla the editing component's commands.
  for (const char* catalogue : {"qtbase_cs", "qscintilla_cs"}) {
    auto* t = new QTranslator(&app);
    if (t->load(QString::fromLatin1(catalogue), folder) && app.installTranslator(t)) {
      ++installed;
      if (qstrcmp(catalogue, "qtbase_cs") == 0) qtbase = t;
    } else {
      delete t;
    }
  }
  // Installed last, so asked first.
  if (qtbase) app.installTranslator(new ScintillaMenuTranslator(qtbase, &app));
  return installed;
}
