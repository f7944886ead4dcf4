// SPDX-License-Identifier: GPL-3.0-or-later
// Saving under the name of a file that another editor window shows.
#pragma once

#include <QString>

class TEditorForm;
class TfrmMain;

// Called before editor's text is written to path. When another window shows that file, saving
// would leave two windows on one file, one of them stale: an unmodified other window is closed
// once the user agrees; a modified one makes the save fail, so that its changes are not
// overwritten behind its back. Batch runs never close a window: the save fails with a console
// line. True when nothing stands in the way.
bool FreeFileForSave(TfrmMain* main, TEditorForm* editor, const QString& path);
