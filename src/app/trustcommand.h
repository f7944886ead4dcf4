// SPDX-License-Identifier: GPL-3.0-or-later
// wox --trust FILE... and wox --untrust FILE...: the trust database from the command line.
#pragma once

#include <QStringList>

// Records trust in the FILEs (`trust`) or removes it. For each file one line on standard output
// saying what was recorded or removed, or on standard error why not. Exit status 0 when every file
// was done, 1 when one was not. Needs no display.
int RunTrustCommand(bool trust, const QStringList& files);
