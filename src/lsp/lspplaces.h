// SPDX-License-Identifier: GPL-3.0-or-later
// lspplaces.h — which language a file is written in, and the folder its server works in.
#pragma once

#include <QString>

// The protocol's language id for a file name ("c", "cpp", "python"), empty for none we know.
QString LspLanguageOf(const QString& path);

// The root of a file's project: the open project's folder when the file is inside it, otherwise
// the nearest folder above the file holding compile_commands.json, .git or pyproject.toml,
// otherwise the file's own folder.
QString LspRootOf(const QString& path, const QString& projectFolder = QString());

// file:// addresses, percent-encoded as the protocol wants them.
QString LspUriOf(const QString& path);
QString LspPathOf(const QString& uri);  // empty for anything but a file address
