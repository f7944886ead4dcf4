// SPDX-License-Identifier: GPL-3.0-or-later
// Standard input for "wox -": its bytes copied to a private file, so that a window reads them by
// the rules of opening a file (encoding, line ends, large texts in pieces).
#pragma once

#include <QString>

// Reads standard input to its end into a new file of the temporary folder, readable by the user
// only, and gives its path; "" with `error` set when it could not be read or written. The caller
// removes the file once it has been read.
QString CopyStandardInput(QString* error);

// Whether the path is such a copy of this user's (by its name, owner and mode): another wox may
// hand one over to be read and removed, and nothing else is removed on its word.
bool IsStandardInputCopy(const QString& path);
