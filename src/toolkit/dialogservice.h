// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog service: every message box, question, file dialog and prompt of the editor goes through here.
#pragma once

#include <QString>
#include <QStringList>
#include <QColor>
#include <deque>
#include <optional>
#include <vector>

class QWidget;

// The application title: caption of every message box and of the prompt dialog.
inline constexpr const char* WoxAppTitle = "Wox 1.0";

enum class DlgIcon { Information, Question, Warning, Error };
enum class DlgButtons { Ok, YesNo, YesNoCancel };
enum class DlgAnswer { Ok, Yes, No, Cancel };

// What a file dialog is asked for. The filter uses the "Description|pattern;pattern|..." form that
// scripts and the built-in filters are written in; QtFilter() turns it into Qt's form.
struct FileDialogRequest {
  QString title;
  QString filter;
  QString fileName;          // proposed name (may be empty)
  QString defaultSuffix;     // without the dot; empty for none
  bool mustExist = true;     // open: the file must exist
  bool multiSelect = false;  // open: several files may be chosen
  bool confirmOverwrite = true;  // save: ask before replacing a file
};

class DialogService {
public:
  virtual ~DialogService() = default;

  // A message box captioned with the application title. Returns the button pressed.
  virtual DlgAnswer Message(QWidget* parent, const QString& text, DlgIcon icon, DlgButtons buttons) = 0;
  // Open dialog: the chosen files with full paths (one unless multiSelect); empty on Cancel.
  virtual QStringList OpenFiles(QWidget* parent, const FileDialogRequest& req) = 0;
  // Save dialog: the chosen full path; empty on Cancel.
  virtual QString SaveFile(QWidget* parent, const FileDialogRequest& req) = 0;
  // Prompt for one line of text. `text` comes in as the proposed text and goes out as the typed one;
  // false on Cancel (then `text` is unchanged).
  virtual bool GetString(QWidget* parent, const QString& prompt, QString& text) = 0;
  // Colour choice; false on Cancel.
  virtual bool ChooseColor(QWidget* parent, QColor& color) = 0;
  // The printer set-up dialog; false on Cancel.
  virtual bool PrinterSetup(QWidget* parent) = 0;
  // A box with one button per label, the first on the left. The index of the button pressed;
  // escapeIndex when the box is closed without one (Esc, the close box) or nobody can answer.
  // defaultIndex is the button Enter presses.
  virtual int Choice(QWidget* parent, const QString& text, DlgIcon icon, const QStringList& labels,
                     int defaultIndex, int escapeIndex) = 0;
  // One item of a list (an encoding, say), `current` chosen at first: its index; -1 on Cancel.
  virtual int ChooseItem(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                         int current) = 0;
  // A folder chosen in a folder dialog that opens at `start`; empty on Cancel.
  virtual QString ChooseFolder(QWidget* parent, const QString& title, const QString& start) = 0;

  // Shorthands over Message().
  void Info(QWidget* parent, const QString& text) { Message(parent, text, DlgIcon::Information, DlgButtons::Ok); }
  void Error(QWidget* parent, const QString& text) { Message(parent, text, DlgIcon::Error, DlgButtons::Ok); }
  bool YesNo(QWidget* parent, const QString& text) {
    return Message(parent, text, DlgIcon::Question, DlgButtons::YesNo) == DlgAnswer::Yes;
  }

  // The service in use. A Qt service is created on first use when none was installed.
  static DialogService& Current();
  // Installs a service (not owned; null restores the default Qt service). Returns the previous one.
  static DialogService* Install(DialogService* service);

  // "Desc (*.a; *.b)|*.a;*.b|All|*.*" -> "Desc (*.a; *.b) (*.a *.b);;All (*)": "*.*" stands for every
  // file. The dialogs hide the last bracket, so the descriptions read as written.
  static QString QtFilter(const QString& filter);
};

// Real dialogs on screen.
class QtDialogService : public DialogService {
public:
  DlgAnswer Message(QWidget* parent, const QString& text, DlgIcon icon, DlgButtons buttons) override;
  QStringList OpenFiles(QWidget* parent, const FileDialogRequest& req) override;
  QString SaveFile(QWidget* parent, const FileDialogRequest& req) override;
  bool GetString(QWidget* parent, const QString& prompt, QString& text) override;
  bool ChooseColor(QWidget* parent, QColor& color) override;
  bool PrinterSetup(QWidget* parent) override;
  int Choice(QWidget* parent, const QString& text, DlgIcon icon, const QStringList& labels, int defaultIndex,
             int escapeIndex) override;
  int ChooseItem(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                 int current) override;
  QString ChooseFolder(QWidget* parent, const QString& title, const QString& start) override;
};

// Batch runs: nobody is there to answer. Each message goes to standard error; questions answer No
// (Cancel where offered, the escape button of a choice), file dialogs and prompts are cancelled.
class BatchDialogService : public DialogService {
public:
  DlgAnswer Message(QWidget* parent, const QString& text, DlgIcon icon, DlgButtons buttons) override;
  QStringList OpenFiles(QWidget* parent, const FileDialogRequest& req) override;
  QString SaveFile(QWidget* parent, const FileDialogRequest& req) override;
  bool GetString(QWidget* parent, const QString& prompt, QString& text) override;
  bool ChooseColor(QWidget* parent, QColor& color) override;
  bool PrinterSetup(QWidget* parent) override;
  int Choice(QWidget* parent, const QString& text, DlgIcon icon, const QStringList& labels, int defaultIndex,
             int escapeIndex) override;
  int ChooseItem(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                 int current) override;
  QString ChooseFolder(QWidget* parent, const QString& title, const QString& start) override;
};

// Tests: answers come from queues filled beforehand, and every request is recorded.
// An empty queue answers as the batch service does (Cancel/No/empty/escape) and counts as unanswered.
class ScriptedDialogService : public DialogService {
public:
  struct Request {
    enum Kind { Message, Open, Save, Prompt, Color, Printer, Choice, Item, Folder } kind;
    QString text;                 // message text, dialog title or prompt
    DlgIcon icon = DlgIcon::Information;
    DlgButtons buttons = DlgButtons::Ok;
    FileDialogRequest file;       // for Open and Save
    QStringList labels;           // for Choice: its buttons; for Item: the items
  };

  std::deque<DlgAnswer> answers;                 // Message()
  std::deque<QStringList> openAnswers;           // OpenFiles(); an empty list is Cancel
  std::deque<QString> saveAnswers;               // SaveFile(); an empty string is Cancel
  std::deque<std::optional<QString>> stringAnswers;  // GetString(); nullopt is Cancel
  std::deque<std::optional<QColor>> colorAnswers;    // ChooseColor()
  std::deque<bool> printerAnswers;               // PrinterSetup()
  std::deque<int> choiceAnswers;                 // Choice(): the index of the button pressed
  std::deque<int> itemAnswers;                   // ChooseItem(): the index chosen, -1 Cancel
  std::deque<QString> folderAnswers;             // ChooseFolder(); an empty string is Cancel

  std::vector<Request> requests;  // every call, in order
  int unanswered = 0;             // calls that found their queue empty

  // The texts of the message boxes shown so far, in order.
  QStringList Messages() const;

  DlgAnswer Message(QWidget* parent, const QString& text, DlgIcon icon, DlgButtons buttons) override;
  QStringList OpenFiles(QWidget* parent, const FileDialogRequest& req) override;
  QString SaveFile(QWidget* parent, const FileDialogRequest& req) override;
  bool GetString(QWidget* parent, const QString& prompt, QString& text) override;
  bool ChooseColor(QWidget* parent, QColor& color) override;
  bool PrinterSetup(QWidget* parent) override;
  int Choice(QWidget* parent, const QString& text, DlgIcon icon, const QStringList& labels, int defaultIndex,
             int escapeIndex) override;
  int ChooseItem(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                 int current) override;
  QString ChooseFolder(QWidget* parent, const QString& title, const QString& start) override;
};

// Installs a service for the lifetime of a scope (tests).
class DialogServiceScope {
public:
  explicit DialogServiceScope(DialogService* s) : previous_(DialogService::Install(s)) {}
  ~DialogServiceScope() { DialogService::Install(previous_); }
  DialogServiceScope(const DialogServiceScope&) = delete;
  DialogServiceScope& operator=(const DialogServiceScope&) = delete;
private:
  DialogService* previous_;
};
