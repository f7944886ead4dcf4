// SPDX-License-Identifier: GPL-3.0-or-later
// The trust check of the current folder's start-up script as start-up does it: open the file, find
// its canonical path, read it, hash it, and look it up in a trust database of 200 files.
//
//   trust_bench [google benchmark options]
//
// Goal: under 1 ms for a 10 KB autoload.lsp.
#include "base/regularfile.h"
#include "toolkit/codetrust.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {


void TrustCheckOf10KbScript(benchmark::State& state) {
  QTemporaryDir dir;
  const QString script = dir.filePath(QStringLiteral("autoload.lsp"));
  QByteArray text = "(progn\n";
  while (text.size() < 10 * 1024) text += "  (setq editor-on-open-file '(print \"opened\"))\n";
  text += ")\n";
  {
    QFile f(script);
    f.open(QIODevice::WriteOnly);
    f.write(text);
  }
  TCodeTrust& trust = TCodeTrust::Current();
  trust.UseFolder(dir.filePath(QStringLiteral("data")));
  for (int i = 0; i < 200; ++i) {
    const QByteArray other = "/home/user/project" + QByteArray::number(i) + "/autoload.lsp";
    trust.Store().Trust(other, TrustDigest(QByteArray::number(i)));
  }
  trust.Store().Trust(CanonicalPath(script), TrustDigest(text));

  const QByteArray name = QFile::encodeName(script);
  bool ran = true;
  for (auto _ : state) {
    FILE* f = base::OpenRegular(name.constData());
    TCodeOrigin origin;
    ReadCodeOrigin(fileno(f), origin);
    const QByteArray content = ReadCodeContent(f);
    origin.digest = TrustDigest(content);
    origin.code = QString::fromUtf8(content);
    ran = trust.MayRun(origin) && ran;
    std::fclose(f);
  }
  if (!ran) state.SkipWithError("the trusted script was refused");
  state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(TrustCheckOf10KbScript)->Unit(benchmark::kMicrosecond);

}  // namespace
