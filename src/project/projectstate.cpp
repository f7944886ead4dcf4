// SPDX-License-Identifier: GPL-3.0-or-later
// The project against its file and the disk: the modified question, the title, missing files.
#include "project/projectstate.h"

#include "host/workbench.h"
#include "project/projectcommands.h"
#include "toolkit/dialogservice.h"
#include "toolkit/fileidentity.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QTreeWidgetItem>

namespace {

// Tells the user how the project stands against its file and the disk, and guards the points where
// data could be lost. QueryProjectSave offers to store pending changes and tells its caller
// whether to go on, while MayOverwriteUnreadFile protects a file that did not load completely.
// UpdateTitle remembers the modified flag it last displayed in titleModified, and ShowModifiedMark
// compares the project with that.
constexpr int MissingListed = 20;  // a message box cannot show thousands of lines

QIcon FileIcon() {
  // The style is asked once, on the first call, so a later change of style does not reach this
  // icon.
  static const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
  return icon;
}

// The file picture crossed out in red.
QIcon MissingIcon() {
  static const QIcon icon = [] {
    QPixmap pm = FileIcon().pixmap(16, 16);
    // A null pixmap cannot be painted on, so without a file picture the cross goes on an empty
    // transparent one.
    if (pm.isNull()) {
      pm = QPixmap(16, 16);
      pm.fill(Qt::transparent);
    }
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 0, 0), 2.5));
    p.drawLine(3, 3, 13, 13);
    p.drawLine(13, 3, 3, 13);
    return QIcon(pm);
  }();
  return icon;
}

}  // namespace

void ShowFileState(QTreeWidgetItem* node, const TProjectFile* file) {
  if (!node || !file) return;
  // Both branches set picture and tool tip, so a repeated call fully replaces the state shown
  // before.
  if (file->Missing()) {
    node->setIcon(0, MissingIcon());
    node->setToolTip(0, QStringLiteral("Soubor neexistuje: %1").arg(QString::fromStdString(file->FileName())));
  } else {
    node->setIcon(0, FileIcon());
    node->setToolTip(0, QString::fromStdString(file->FileName()));
  }
}

void ReportMissingFiles(Workbench& host, const std::vector<std::string>& missing) {
  if (missing.empty()) return;
  QString text = QStringLiteral("Tyto soubory projektu neexistují (v projektu zůstávají):");
  const int n = int(missing.size());
  for (int i = 0; i < n && i < MissingListed; ++i) text += QLatin1Char('\n') + QString::fromStdString(missing[i]);
  // With 23 missing files the loop lists 20 and this line reports the other 3.
  if (n > MissingListed) text += QStringLiteral("\n… a dalších %1").arg(n - MissingListed);
  host.Dialogs().Message(host.Window(), text, DlgIcon::Warning, DlgButtons::Ok);
}

void ReportUnreadFile(Workbench& host, const QString& path) {
  if (host.BatchRun()) return;  // the console has the reasons already
  host.Dialogs().Message(host.Window(),
                          QStringLiteral("Položky souboru projektu '%1' se nepodařilo načíst (podrobnosti jsou v "
                                         "konzoli), proto je projekt prázdný.\nSoubor zůstane beze změny, dokud "
                                         "ho výslovně nepřepíšete.").arg(path),
                          DlgIcon::Warning, DlgButtons::Ok);
}

bool TProjectCommands::MayOverwriteUnreadFile(const QString& path) {
  const QString unread = QString::fromStdString(project->UnreadFile());
  // Only the file that failed to load is protected; saving under another name passes without a
  // question.
  if (unread.isEmpty() || !SameFile(unread, path)) return true;
  // Nobody can answer a question in a batch run, so the save is refused.
  if (host.BatchRun()) {
    host.ConsoleAddLine(
        QStringLiteral("Soubor projektu '%1' se nepodařilo načíst celý; projekt do něj nebyl uložen").arg(path));
    return false;
  }
  // The safe answer, keeping the file, is the default one.
  const bool keep = host.Dialogs().YesNo(
      host.Window(), QStringLiteral("Soubor projektu '%1' se při otevření nepodařilo načíst celý, proto je projekt prázdný.\n"
                           "Chcete soubor ponechat, jak je? (Ne: soubor se přepíše tímto projektem.)").arg(path));
  if (keep) host.ConsoleAddLine(QStringLiteral("Projekt nebyl uložen do souboru '%1'").arg(path));
  // Yes means keep the file, so the answer is inverted to give the permission to overwrite.
  return !keep;
}

QString WithProjectSuffix(Workbench& host, const QString& chosen) {
  // Any extension counts: "plan.v2" stays as it is, "plan" becomes "plan.wox".
  if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty()) return chosen;
  const QString path = chosen + QStringLiteral(".wox");
  // The dialog asked about the name without the extension, if at all.
  if (QFileInfo::exists(path) &&
      !host.Dialogs().YesNo(host.Window(), QStringLiteral("Soubor '%1' již existuje. Chcete ho přepsat?").arg(path)))
    return QString();
  return path;
}

// True when there was nothing to save, the changes were given up with No, or the save cleared the
// modified flag.
bool TProjectCommands::QueryProjectSave() {
  if (!project->Modified()) return true;
  const DlgAnswer answer =
      host.Dialogs().Message(host.Window(), QStringLiteral("Uložit změny projektu?"), DlgIcon::Question, DlgButtons::YesNoCancel);
  if (answer == DlgAnswer::Cancel) return false;
  if (answer == DlgAnswer::No) return true;
  CmdProjectSave();
  return !project->Modified();  // the dialog cancelled or the write failed: stop
}

void TProjectCommands::UpdateTitle() {
  const bool modified = project->Modified();
  const std::string& file = project->FileName();
  if (file.empty() && !modified) {
    host.SetTitle(QStringLiteral("Wox"), modified);
  } else {
    const QString name = file.empty() ? QStringLiteral("nový projekt") : QFileInfo(QString::fromStdString(file)).fileName();
    // Qt shows its modified mark in place of [*] while the window is flagged as modified.
    host.SetTitle(QStringLiteral("Wox – %1[*]").arg(name), modified);
  }
  titleModified = modified;
}

void TProjectCommands::ShowModifiedMark() {
  // Only a change of the flag is noticed here; a new file name needs UpdateTitle itself.
  if (project->Modified() != titleModified) UpdateTitle();
}
