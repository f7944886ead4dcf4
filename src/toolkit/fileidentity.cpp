// SPDX-License-Identifier: GPL-3.0-or-later
// File identity of QString names: the names in the file system's encoding, handed to base.
#include "toolkit/fileidentity.h"

#include <QFile>

namespace {
std::string Native(const QString& name) { return QFile::encodeName(name).toStdString(); }
}  // namespace

TFileIdentity TFileIdentity::Of(const QString& name) { return {base::FileIdentity::Of(Native(name))}; }

QString NormalPath(const QString& name) { return QFile::decodeName(base::NormalPath(Native(name)).c_str()); }

bool SameFile(const QString& a, const QString& b) { return base::SameFile(Native(a), Native(b)); }
