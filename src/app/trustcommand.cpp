// SPDX-License-Identifier: GPL-3.0-or-later
// wox --trust and wox --untrust.
#include "app/trustcommand.h"

#include "base/regularfile.h"
#include "lisp/lisp.h"
#include "project/project.h"
#include "toolkit/codetrust.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Records or withdraws trust in files named on the command line, and reads project files for their
// code. RunTrustCommand passes each name to Trust or Untrust, which share one store and print the
// outcome through Say. Trust opens the file once and takes owner, mode, content and project code
// from that one handle, then stores a digest under the canonical path. ReadProjectCode closes the
// handle it is given, so it has to be the last reader.
void Say(FILE* to, const QString& line) {
  const QByteArray text = line.toUtf8();
  std::fprintf(to, "%s\n", text.constData());
}


}  // namespace

bool ReadProjectCode(FILE* f, std::string& code, QStringList& names) {
  f = LISP_Utf8File(f);
  LISP_Object* list = LISP_ReadFile(f);
  std::fclose(f);
  // Looked at without the list functions: a file that is no project is no error.
  auto isCons = [](LISP_Object* o) { return o && o->type == LISP_CONS; };
  LISP_Object* box = isCons(list) ? list->data.car : nullptr;
  LISP_Object* rest = isCons(list) ? list->link.cdr : nullptr;
  LISP_Object* root = isCons(rest) ? rest->data.car : nullptr;
  // The expected shape is a list whose first element is a non-empty property list and whose second
  // is a list starting with a number: ((on-load "x") (1)) passes, ((on-load "x")) does not, as
  // root is null.
  const bool project = isCons(box) && isCons(root) && root->data.car && root->data.car->type == LISP_NUMBER &&
                       LISP_PropListValid(box);
  if (project) {
    code = TProject::CodeText(box);
    for (const char* name : {"on-load", "on-save"})
      if (LISP_Object* v = LISP_PropGet(box, name)) {
        names << QString::fromLatin1(name);
        LISP_Release(v);
      }
  }
  // box and root point into this list, so it is released only after code and names have been
  // filled.
  LISP_Release(list);
  return project;
}

bool ReadsAsProject(const QString& path) {
  FILE* f = base::OpenRegular(QFile::encodeName(path).constData());
  std::string code;
  QStringList names;
  return f && ReadProjectCode(f, code, names);  // closes f
}

namespace {

bool Trust(TTrustStore& store, const QString& name) {
  FILE* f = base::OpenRegular(QFile::encodeName(name).constData());
  if (!f) {
    Say(stderr, QStringLiteral("wox: '%1' nelze přečíst: %2.").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
    return false;
  }
  TCodeOrigin origin;
  if (!ReadCodeOrigin(fileno(f), origin)) {
    // The message is built before fclose, which may change errno.
    Say(stderr, QStringLiteral("wox: '%1' nelze přečíst: %2.").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
    std::fclose(f);
    return false;
  }
  const QString path = QFile::decodeName(origin.canonical);
  const QString unsafe = CodeUnsafeReason(origin.owner, origin.mode);
  if (!unsafe.isEmpty()) {
    Say(stderr, QStringLiteral("wox: '%1' se nespustí ani s důvěrou: %2.").arg(path, unsafe));
    std::fclose(f);
    return false;
  }
  const QByteArray content = ReadCodeContent(f);
  std::string code;
  QStringList names;
  const bool project = ReadProjectCode(f, code, names);  // closes f
  // A project is digested over its code text alone, so a change that leaves that text the same
  // keeps the digest; another file is digested over its whole content.
  const QByteArray digest = TrustDigest(project ? QByteArray::fromStdString(code) : content);
  QString error;
  if (!store.Trust(origin.canonical, digest, &error)) {
    Say(stderr, QStringLiteral("wox: %1").arg(error));
    return false;
  }
  if (!project) Say(stdout, QStringLiteral("Důvěra zapsána: %1 (SHA-256 %2)").arg(path, QString::fromLatin1(digest)));
  else
    Say(stdout, QStringLiteral("Důvěra zapsána: projekt %1 (%2; SHA-256 %3)")
                    .arg(path, names.isEmpty() ? QStringLiteral("bez kódu") : names.join(QStringLiteral(", ")),
                         QString::fromLatin1(digest)));
  return true;
}

bool Untrust(TTrustStore& store, const QString& name) {
  const QByteArray canonical = CanonicalPath(name);
  const QString path = QFile::decodeName(canonical);
  bool removed = false;
  QString error;
  if (!store.Forget(canonical, &removed, &error)) {
    Say(stderr, QStringLiteral("wox: %1").arg(error));
    return false;
  }
  // A path that was not in the store still counts as done and leaves the exit status at 0.
  Say(stdout, removed ? QStringLiteral("Důvěra odebrána: %1").arg(path)
                      : QStringLiteral("Soubor %1 mezi důvěryhodnými nebyl.").arg(path));
  return true;
}

}  // namespace

int RunTrustCommand(bool trust, const QStringList& files) {
  TTrustStore& store = TCodeTrust::Current().Store();
  int status = 0;
  // A failure does not end the loop: if the second of three files fails, the third is still
  // handled and the status is 1.
  for (const QString& name : files)
    if (!(trust ? Trust(store, name) : Untrust(store, name))) status = 1;
  return status;
}
