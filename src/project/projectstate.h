// SPDX-License-Identifier: GPL-3.0-or-later
// The project against its file and the disk: the modified question, the title, missing files.
#pragma once

#include <QString>
#include <string>
#include <vector>

class QTreeWidgetItem;
class TProjectFile;
class Workbench;

// One message box naming the files a project file lists but the disk does not hold (the first
// few of a long list, and how many more).
void ReportMissingFiles(Workbench& host, const std::vector<std::string>& missing);
// One message box: the items of the project file could not be read, so the project is empty and
// the file is kept as it is.
void ReportUnreadFile(Workbench& host, const QString& path);
// A name chosen in the save dialog, with ".wox" added when it has no extension; an existing file
// of that new name is replaced only after a question. Empty when cancelled.
QString WithProjectSuffix(Workbench& host, const QString& chosen);
// Shows a file entry's state in its tree node: the "missing" picture and a tool tip for a file
// that was not there when the project was read, the file picture otherwise.
void ShowFileState(QTreeWidgetItem* node, const TProjectFile* file);
