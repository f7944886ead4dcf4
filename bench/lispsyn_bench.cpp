// SPDX-License-Identifier: GPL-3.0-or-later
// Zavolisp highlighter speed: scanner throughput, and jumping to the end of a 100 MB
// script in an editor with the highlighter on (QScintilla's C++ lexer for comparison).
#include <benchmark/benchmark.h>

#include <Qsci/qscilexercpp.h>

#include <QApplication>
#include <QTemporaryFile>
#include <memory>
#include <string>

#include "toolkit/editcomponent.h"
#include "toolkit/lisplexer.h"
#include "toolkit/lispsyn.h"

namespace {

// A script of about `size` bytes: definitions, conditions, strings and comments,
// with varying names and numbers.
std::string makeScript(std::size_t size) {
  std::string s;
  s.reserve(size + 512);
  for (unsigned i = 0; s.size() < size; ++i) {
    const std::string n = std::to_string(i);
    s += "# helper number " + n + ": finds a word in the text\n";
    s += "(define (str-find" + n + " text word)\n";
    s += "  (cond ((eq (str-length word) 0) nil)\n";
    s += "        ((not (str-pos word text)) (app-message \"Nenalezeno: " + n + "\"))\n";
    s += "        (t (progn (setq pos (str-pos word text)) # remember it\n";
    s += "              (editor-set-caret (+ pos " + n + ") 1) 'done))))\n\n";
  }
  return s;
}

const std::string &script16() {
  static const std::string s = makeScript(16u << 20);
  return s;
}

void BM_ScanBlock(benchmark::State &state) {
  const std::string &text = script16();
  std::vector<unsigned char> kinds(text.size());
  TSynLISPSyn syn;
  std::size_t lines = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(syn.ScanBlock(text, kinds.data(), [&](std::size_t, TRangeState) { ++lines; }));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_ScanBlock)->Unit(benchmark::kMillisecond);

// The line interface as an editor that asks line by line uses it.
void BM_ScanLines(benchmark::State &state) {
  const std::string &text = script16();
  TSynLISPSyn syn;
  std::size_t tokens = 0;
  for (auto _ : state) {
    for (std::size_t pos = 0; pos < text.size();) {
      std::size_t eol = text.find('\n', pos);
      if (eol == std::string::npos) eol = text.size();
      for (syn.SetLine(std::string_view(text).substr(pos, eol - pos), 0); !syn.GetEOL(); syn.Next()) ++tokens;
      pos = eol + 1;
    }
  }
  benchmark::DoNotOptimize(tokens);
  state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_ScanLines)->Unit(benchmark::kMillisecond);

// A 100 MB script on disk, made once for the jump benchmarks.
const QString &bigScriptPath() {
  static QTemporaryFile file;
  if (!file.isOpen()) {
    const std::string text = makeScript(100u << 20);
    if (!file.open() || file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.flush())
      qFatal("cannot write the 100 MB script");
  }
  static const QString path = file.fileName();
  return path;
}

// Opens the 100 MB script in the editing component, the highlighter set first so that
// the first screen alone is styled, then times the jump to the end and the repaint it
// needs, which styles everything up to the last screen. With `switchOn` the script is
// loaded plain and the highlighter switched on is timed instead (that styles it all too).
void openScript(benchmark::State &state, QsciLexer *(*makeLexer)(QObject *), bool switchOn) {
  const QString &path = bigScriptPath();
  for (auto _ : state) {
    state.PauseTiming();
    auto ed = std::make_unique<EditComponent>();
    ed->resize(1000, 700);
    if (!switchOn) ed->setHighlighter(makeLexer(ed.get()));
    if (!ed->loadFile(path).ok) state.SkipWithError("cannot load the script");
    ed->show();
    ed->repaint();
    QApplication::processEvents();
    state.ResumeTiming();

    if (switchOn) {
      ed->setHighlighter(makeLexer(ed.get()));
    } else {
      ed->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    }
    ed->repaint();
    QApplication::processEvents();

    state.PauseTiming();
    const long styled = ed->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    const long length = ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (styled < length - 4096) state.SkipWithError("the end of the document was not styled");
    state.counters["styled_MB"] = double(styled) / (1 << 20);
    ed.reset();
    state.ResumeTiming();
  }
}

QsciLexer *newLispLexer(QObject *parent) { return new LispLexer(parent); }
QsciLexer *newCppLexer(QObject *parent) { return new QsciLexerCPP(parent); }

void BM_JumpToEndLisp(benchmark::State &state) { openScript(state, newLispLexer, false); }
BENCHMARK(BM_JumpToEndLisp)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SwitchOnLisp(benchmark::State &state) { openScript(state, newLispLexer, true); }
BENCHMARK(BM_SwitchOnLisp)->Unit(benchmark::kMillisecond)->Iterations(3);

// QScintilla's own C/C++ lexer on the same text, for comparison.
void BM_JumpToEndCpp(benchmark::State &state) { openScript(state, newCppLexer, false); }
BENCHMARK(BM_JumpToEndCpp)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
