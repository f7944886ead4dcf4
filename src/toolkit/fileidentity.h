// SPDX-License-Identifier: GPL-3.0-or-later
// File identity: whether two path names lead to the same file on disk (base/fileidentity.h) for
// names held as QStrings.
#pragma once

#include "base/fileidentity.h"

#include <QString>

// What a path name leads to: see base::FileIdentity.
struct TFileIdentity {
  base::FileIdentity id;

  static TFileIdentity Of(const QString& name);
  bool SameFile(const TFileIdentity& other) const { return id.SameFile(other.id); }
};

// The cleaned absolute form of a name, its folder's symbolic links resolved where they can be.
QString NormalPath(const QString& name);

// True when both names lead to the same file.
bool SameFile(const QString& a, const QString& b);
