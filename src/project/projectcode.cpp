// SPDX-License-Identifier: GPL-3.0-or-later
// The code a project carries in "on-load" and "on-save": what trust in it is pinned to, and
// whether the code now in the properties is the user's or came from an untrusted file.
#include "project/project.h"

#include "lisp/lisp.h"
#include "toolkit/codetrust.h"

#include <QFile>

namespace {

constexpr const char* CodeNames[] = {"on-load", "on-save"};

// A value as the project file prints it. A ring built by a script has no printed form (and
// never came from a file).
bool Printed(LISP_Object* value, std::string& out) {
  out.clear();
  if (LISP_HasCycle(value)) return false;
  LISP_WriterAS writer(&out);
  return LISP_WritePretty(value, &writer);
}

}  // namespace

std::string TProject::CodeText(LISP_Object* box) {
  std::string text, value;
  for (const char* name : CodeNames) {
    LISP_Object* v = LISP_PropGet(box, name);
    if (!v) continue;
    if (Printed(v, value)) text += std::string("\"") + name + "\"\n" + value + "\n";
    LISP_Release(v);
  }
  return text;
}

std::string TProject::CodeShown(LISP_Object* box) {
  std::string text;
  for (const char* name : CodeNames) {
    LISP_Object* v = LISP_PropGet(box, name);
    if (!v) continue;
    if (!LISP_HasCycle(v)) text += std::string(name) + ": " + LISP_ToString(v) + "\n";
    LISP_Release(v);
  }
  return text;
}

bool TProject::IsForeign(LISP_Object* value) const {
  if (FForeignCode.empty()) return false;
  std::string printed;
  return Printed(value, printed) && FForeignCode.count(printed) > 0;
}

bool TProject::HoldsForeignCode() const {
  bool foreign = false;
  for (const char* name : CodeNames) {
    LISP_Object* v = LISP_PropGet(FProperties, name);
    if (v && IsForeign(v)) foreign = true;
    LISP_Release(v);
  }
  return foreign;
}

void TProject::CheckLoadedCode(int fd, const std::string& path) {
  FForeignCode.clear();
  const std::string code = CodeText(FProperties);
  if (code.empty()) return;
  TCodeOrigin origin;
  origin.kind = TCodeOrigin::Project;
  origin.name = QFile::decodeName(QByteArray::fromStdString(path));
  if (!ReadCodeOrigin(fd, origin)) {
    // Nothing known of the file: nobody can vouch for it.
    origin.canonical = CanonicalPath(origin.name);
    origin.owner = uid_t(-1);
  }
  origin.digest = TrustDigest(QByteArray::fromStdString(code));
  origin.code = QString::fromStdString(CodeShown(FProperties));
  if (TCodeTrust::Current().MayRun(origin)) return;
  std::string printed;
  for (const char* name : CodeNames) {
    LISP_Object* v = LISP_PropGet(FProperties, name);
    if (v && Printed(v, printed)) FForeignCode.insert(printed);
    LISP_Release(v);
  }
}

void TProject::RecordWrittenCode(const std::string& target) {
  if (HoldsForeignCode()) return;  // still the untrusted file's code: saving it vouches for nothing
  const std::string code = CodeText(FProperties);
  if (code.empty()) return;
  TCodeTrust::Current().RecordWritten(CanonicalPath(QFile::decodeName(QByteArray::fromStdString(target))),
                                      TrustDigest(QByteArray::fromStdString(code)));
}
