// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog service: the Qt, batch and scripted implementations.
#include "toolkit/dialogservice.h"
#include "toolkit/filedialoglocale.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <cstdio>

namespace {
// Borrowed, never deleted here; null stands for the default Qt service. Whoever installs a service
// must keep it alive until another replaces it.
DialogService* installed = nullptr;
}

// The static Qt service is built on the first call, whichever service is installed, and lives
// until the program ends. The choice is made anew on each call, so callers that ask again see a
// later Install().
DialogService& DialogService::Current() {
  static QtDialogService qtService;
  return installed ? *installed : qtService;
}

// Handing back the old pointer lets nested installs unwind in reverse order, as DialogServiceScope
// does. A null result is worth keeping too: installing it again brings back the Qt service.
DialogService* DialogService::Install(DialogService* service) {
  DialogService* previous = installed;
  installed = service;
  return previous;
}

// Splits on the bar and takes the parts in twos, description then patterns. "C|*.c; *.h|All|*.*"
// gives four parts and becomes "C (*.c *.h);;All (*)".
QString DialogService::QtFilter(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList out;
  // Testing i + 1 drops a last description that has no patterns after it. An empty filter splits
  // into one empty part, so the loop does not run and the result is empty.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    // The description is shown as written ("Všechny soubory (*.*)"); Qt reads the patterns from the
    // last bracket, so they follow in its own form and the dialogs hide that bracket.
    const QString desc = parts[i].trimmed();
    // Skipping empty parts keeps a closing semicolon, as in "*.a;", from adding an empty pattern.
    QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
    for (QString& p : patterns) {
      p = p.trimmed();
      // "*.*" means every file on Windows; here it would leave out names without a dot (Makefile).
      if (p == QLatin1String("*.*")) p = QStringLiteral("*");
    }
    // The two-argument arg() fills both places in one pass, so a "%2" inside a description is not
    // taken for the place of the patterns.
    out << QStringLiteral("%1 (%2)").arg(desc, patterns.join(' '));
  }
  return out.join(QStringLiteral(";;"));
}

// ---------------------------------------------------------------- Qt

DlgAnswer QtDialogService::Message(QWidget* parent, const QString& text, DlgIcon icon, DlgButtons buttons) {
  // Indexed by DlgIcon's value, so the order must follow that enum: Information 0, Question 1,
  // Warning 2, Error 3. A new icon needs an entry here and in the same table in Choice().
  static const QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Question,
                                            QMessageBox::Warning, QMessageBox::Critical};
  QMessageBox box(icons[int(icon)], QString::fromUtf8(WoxAppTitle), text, QMessageBox::NoButton, parent);
  box.setTextFormat(Qt::PlainText);  // a script's text is shown as written, tags and all
  switch (buttons) {
    case DlgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case DlgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case DlgButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  // Czech captions for the buttons.
  if (auto* b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("&Ano"));
  // button() gives null for a button the box was not given, hence the tests. Only the caption
  // changes; exec() still returns the standard button's code, which the switch below relies on.
  if (auto* b = box.button(QMessageBox::No)) b->setText(QStringLiteral("&Ne"));
  if (auto* b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("Storno"));
  switch (box.exec()) {
    case QMessageBox::Ok: return DlgAnswer::Ok;
    case QMessageBox::Yes: return DlgAnswer::Yes;
    case QMessageBox::No: return DlgAnswer::No;
    // Cancel and whatever else ends the box arrive here. A YesNo caller was not offered Cancel, so
    // it gets No instead.
    default: return buttons == DlgButtons::YesNo ? DlgAnswer::No : DlgAnswer::Cancel;
  }
}

QStringList QtDialogService::OpenFiles(QWidget* parent, const FileDialogRequest& req) {
  QFileDialog dlg(parent, req.title);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setNameFilter(QtFilter(req.filter));
  // QtFilter() puts the patterns in a bracket of their own at the end; this option hides that one,
  // leaving the description's own bracket on show.
  dlg.setOption(QFileDialog::HideNameFilterDetails);
  UseProgramLocale(dlg);
  // multiSelect is tested first and outranks mustExist: ExistingFiles takes only files that exist,
  // even when mustExist is false.
  dlg.setFileMode(req.multiSelect ? QFileDialog::ExistingFiles
                                  : req.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!req.defaultSuffix.isEmpty()) dlg.setDefaultSuffix(req.defaultSuffix);
  if (!req.fileName.isEmpty()) dlg.selectFile(req.fileName);
  if (dlg.exec() != QDialog::Accepted) return {};
  return dlg.selectedFiles();
}

QString QtDialogService::SaveFile(QWidget* parent, const FileDialogRequest& req) {
  QFileDialog dlg(parent, req.title);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setNameFilter(QtFilter(req.filter));
  dlg.setOption(QFileDialog::HideNameFilterDetails);
  UseProgramLocale(dlg);
  dlg.setFileMode(QFileDialog::AnyFile);
  // The option is worded the other way round from the request, hence the negation:
  // confirmOverwrite true leaves Qt's question switched on.
  dlg.setOption(QFileDialog::DontConfirmOverwrite, !req.confirmOverwrite);
  if (!req.defaultSuffix.isEmpty()) dlg.setDefaultSuffix(req.defaultSuffix);
  if (!req.fileName.isEmpty()) dlg.selectFile(req.fileName);
  // An accepted dialog with nothing selected counts as Cancel, which also keeps first() below from
  // running on an empty list.
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return dlg.selectedFiles().first();
}

QString QtDialogService::ChooseFolder(QWidget* parent, const QString& title, const QString& start) {
  QFileDialog dlg(parent, title, start);
  dlg.setFileMode(QFileDialog::Directory);
  // Takes effect only in Directory mode, which is set just above.
  dlg.setOption(QFileDialog::ShowDirsOnly);
  UseProgramLocale(dlg);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  return dlg.selectedFiles().first();
}

bool QtDialogService::GetString(QWidget* parent, const QString& prompt, QString& text) {
  QInputDialog dlg(parent);
  dlg.setWindowTitle(QString::fromUtf8(WoxAppTitle));
  dlg.setLabelText(prompt);
  dlg.setTextValue(text);
  // A QLabel left to itself guesses whether its text is rich text, so a prompt with tags would be
  // rendered. The loop comes after setLabelText() so that the prompt's label is there to be found.
  for (QLabel* label : dlg.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
  if (dlg.exec() != QDialog::Accepted) return false;
  // Written only once the dialog is accepted, so on Cancel the caller keeps the proposed text.
  text = dlg.textValue();
  return true;
}

bool QtDialogService::ChooseColor(QWidget* parent, QColor& color) {
  QColor c = QColorDialog::getColor(color, parent);
  // getColor() reports Cancel as an invalid colour; the test comes before the assignment so the
  // caller's colour survives it.
  if (!c.isValid()) return false;
  color = c;
  return true;
}

bool QtDialogService::PrinterSetup(QWidget* parent) {
  static QPrinter printer;  // keeps the chosen set-up for the run
  QPrintDialog dlg(&printer, parent);
  return dlg.exec() == QDialog::Accepted;
}

int QtDialogService::ChooseItem(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                                int current) {
  QInputDialog dlg(parent);
  dlg.setWindowTitle(title);
  dlg.setLabelText(label);
  dlg.setComboBoxItems(items);
  dlg.setComboBoxEditable(false);
  dlg.setMinimumWidth(320);  // room for the title
  // The starting item is chosen by its text. An index outside the list, such as -1, is passed over
  // and the dialog keeps its own first choice.
  if (current >= 0 && current < items.size()) dlg.setTextValue(items[current]);
  if (dlg.exec() != QDialog::Accepted) return -1;
  // The dialog gives back a text, not an index, so the items need distinct texts: with "A", "B",
  // "A", choosing the third returns 0.
  return int(items.indexOf(dlg.textValue()));
}

int QtDialogService::Choice(QWidget* parent, const QString& text, DlgIcon icon, const QStringList& labels,
                            int defaultIndex, int escapeIndex) {
  static const QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Question,
                                            QMessageBox::Warning, QMessageBox::Critical};
  QMessageBox box(icons[int(icon)], QString::fromUtf8(WoxAppTitle), text, QMessageBox::NoButton, parent);
  box.setTextFormat(Qt::PlainText);
  QList<QPushButton*> buttons;
  // ActionRole keeps the buttons in the order given, whatever the platform's button order.
  for (const QString& label : labels) buttons << box.addButton(label, QMessageBox::ActionRole);
  // An index outside the labels, -1 for instance, leaves the choice of default or escape button to
  // Qt.
  if (defaultIndex >= 0 && defaultIndex < buttons.size()) box.setDefaultButton(buttons[defaultIndex]);
  if (escapeIndex >= 0 && escapeIndex < buttons.size()) box.setEscapeButton(buttons[escapeIndex]);
  box.exec();
  // The result of exec() is of no use for buttons added by label, so the pressed one is looked up
  // by pointer. The cast only serves the comparison; a null or foreign button gives -1, and
  // escapeIndex is returned.
  const int pressed = int(buttons.indexOf(static_cast<QPushButton*>(box.clickedButton())));
  return pressed >= 0 ? pressed : escapeIndex;
}

// ---------------------------------------------------------------- batch

DlgAnswer BatchDialogService::Message(QWidget*, const QString& text, DlgIcon, DlgButtons buttons) {
  QByteArray line = text.toUtf8();
  // Written by length and not as a format string, so a percent sign in the text comes out as it
  // stands.
  std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  switch (buttons) {
    case DlgButtons::Ok: return DlgAnswer::Ok;
    case DlgButtons::YesNo: return DlgAnswer::No;
    default: return DlgAnswer::Cancel;
  }
}

// These stubs report Cancel in the same form as the Qt dialogs, so callers need no special case
// for batch runs. The text and colour passed by reference stay as they were.
QStringList BatchDialogService::OpenFiles(QWidget*, const FileDialogRequest&) { return {}; }
QString BatchDialogService::SaveFile(QWidget*, const FileDialogRequest&) { return {}; }
QString BatchDialogService::ChooseFolder(QWidget*, const QString&, const QString&) { return {}; }
bool BatchDialogService::GetString(QWidget*, const QString&, QString&) { return false; }
bool BatchDialogService::ChooseColor(QWidget*, QColor&) { return false; }
bool BatchDialogService::PrinterSetup(QWidget*) { return false; }

int BatchDialogService::Choice(QWidget* parent, const QString& text, DlgIcon icon, const QStringList&, int,
                               int escapeIndex) {
  // Called only to print the text; its answer is dropped, and the labels are not printed.
  Message(parent, text, icon, DlgButtons::Ok);
  return escapeIndex;
}

int BatchDialogService::ChooseItem(QWidget*, const QString&, const QString&, const QStringList&, int) { return -1; }

// ---------------------------------------------------------------- scripted

int ScriptedDialogService::ChooseItem(QWidget*, const QString& title, const QString&, const QStringList& items,
                                      int) {
  // Recorded before the queue is looked at, so an unanswered call is in the list as well. Only the
  // title is kept, not the label or the current index.
  requests.push_back({Request::Item, title, DlgIcon::Question, DlgButtons::Ok, {}, items});
  if (itemAnswers.empty()) { ++unanswered; return -1; }
  // The queued index is returned without a check against items. With 2 queued, the first call
  // returns 2 and the next returns -1 and raises unanswered.
  const int a = itemAnswers.front();
  itemAnswers.pop_front();
  return a;
}

QStringList ScriptedDialogService::Messages() const {
  QStringList out;
  for (const Request& r : requests)
    if (r.kind == Request::Message) out << r.text;
  return out;
}

DlgAnswer ScriptedDialogService::Message(QWidget*, const QString& text, DlgIcon icon, DlgButtons buttons) {
  requests.push_back({Request::Message, text, icon, buttons, {}, {}});
  if (answers.empty()) {
    ++unanswered;
    // The same fallback as the batch service, so both must change together.
    return buttons == DlgButtons::Ok ? DlgAnswer::Ok : buttons == DlgButtons::YesNo ? DlgAnswer::No : DlgAnswer::Cancel;
  }
  // Copied before pop_front(), which destroys the element. The answer is not checked against the
  // buttons offered, so a test must queue one that fits.
  DlgAnswer a = answers.front();
  answers.pop_front();
  return a;
}

QStringList ScriptedDialogService::OpenFiles(QWidget*, const FileDialogRequest& req) {
  // The whole request is stored, so a test can check the filter, proposed name and flags as well
  // as the title.
  requests.push_back({Request::Open, req.title, DlgIcon::Information, DlgButtons::Ok, req, {}});
  // A queued empty list also returns empty, but as a deliberate Cancel it does not raise
  // unanswered.
  if (openAnswers.empty()) { ++unanswered; return {}; }
  QStringList a = openAnswers.front();
  openAnswers.pop_front();
  return a;
}

QString ScriptedDialogService::SaveFile(QWidget*, const FileDialogRequest& req) {
  requests.push_back({Request::Save, req.title, DlgIcon::Information, DlgButtons::Ok, req, {}});
  if (saveAnswers.empty()) { ++unanswered; return {}; }
  QString a = saveAnswers.front();
  saveAnswers.pop_front();
  return a;
}

QString ScriptedDialogService::ChooseFolder(QWidget*, const QString& title, const QString&) {
  // The starting folder is not recorded, only the title.
  requests.push_back({Request::Folder, title, DlgIcon::Information, DlgButtons::Ok, {}, {}});
  if (folderAnswers.empty()) { ++unanswered; return {}; }
  QString a = folderAnswers.front();
  folderAnswers.pop_front();
  return a;
}

bool ScriptedDialogService::GetString(QWidget*, const QString& prompt, QString& text) {
  requests.push_back({Request::Prompt, prompt, DlgIcon::Question, DlgButtons::Ok, {}, {}});
  if (stringAnswers.empty()) { ++unanswered; return false; }
  std::optional<QString> a = stringAnswers.front();
  stringAnswers.pop_front();
  // A queued nullopt is Cancel and leaves text alone, while a queued empty string is a real
  // answer: text becomes empty and the result is true.
  if (!a) return false;
  text = *a;
  return true;
}

bool ScriptedDialogService::ChooseColor(QWidget*, QColor& color) {
  requests.push_back({Request::Color, {}, DlgIcon::Information, DlgButtons::Ok, {}, {}});
  if (colorAnswers.empty()) { ++unanswered; return false; }
  std::optional<QColor> a = colorAnswers.front();
  colorAnswers.pop_front();
  // As in GetString(), nullopt stands for Cancel, and the caller's colour is kept.
  if (!a) return false;
  color = *a;
  return true;
}

bool ScriptedDialogService::PrinterSetup(QWidget*) {
  requests.push_back({Request::Printer, {}, DlgIcon::Information, DlgButtons::Ok, {}, {}});
  // Both this and a queued false read as Cancel to the caller; only the empty queue is counted.
  if (printerAnswers.empty()) { ++unanswered; return false; }
  bool a = printerAnswers.front();
  printerAnswers.pop_front();
  return a;
}

int ScriptedDialogService::Choice(QWidget*, const QString& text, DlgIcon icon, const QStringList& labels, int,
                                  int escapeIndex) {
  requests.push_back({Request::Choice, text, icon, DlgButtons::Ok, {}, labels});
  // Falls back to escapeIndex, not the default button, matching a box closed without an answer. A
  // queued index is returned as it is, without a check against labels.
  if (choiceAnswers.empty()) { ++unanswered; return escapeIndex; }
  const int a = choiceAnswers.front();
  choiceAnswers.pop_front();
  return a;
}
