// SPDX-License-Identifier: GPL-3.0-or-later
// wox --trust FILE... and wox --untrust FILE...: the trust database from the command line.
#pragma once

#include <QStringList>
#include <cstdio>
#include <string>

// Records trust in the FILEs (`trust`) or removes it. For each file one line on standard output
// saying what was recorded or removed, or on standard error why not. Exit status 0 when every file
// was done, 1 when one was not. Needs no display.
int RunTrustCommand(bool trust, const QStringList& files);

// The project's code when the file reads as a project, as the project's own load reads it, and
// the names of its code properties. Closes the file.
bool ReadProjectCode(std::FILE* f, std::string& code, QStringList& names);
// Whether the file reads as a project file (a .wox named on the command line opens as one).
bool ReadsAsProject(const QString& path);
