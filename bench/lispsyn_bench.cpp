// Zavolisp highlighter speed: scanner throughput, and jumping to the end of a 100 MB
// script in an editor with the highlighter on (QScintilla's C++ lexer for comparison).
#include <benchmark/benchmark.h>

#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <chrono>
#include <memory>
#include <string>

#include "editor/lisplexer.h"
#include "editor/lispsyn.h"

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

// QScintilla's accessibility support counts characters from the start of the document
// on every caret move; the editor replaces it with a plain widget interface. QScintilla
// installs its own factory with its first editor, so ours goes in after that.
QAccessibleInterface *plainAccessible(const QString &className, QObject *object) {
  if (className == QLatin1String("QsciScintillaBase") && object->isWidgetType())
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::EditableText);
  return nullptr;
}

// Loads a 100 MB script as the editor does, then times the jump to its end and the
// repaint that it needs, which styles everything up to the last screen.
void jumpToEnd(benchmark::State &state, QsciLexer *(*makeLexer)(QObject *)) {
  const std::string text = makeScript(100u << 20);
  for (auto _ : state) {
    state.PauseTiming();
    auto ed = std::make_unique<QsciScintilla>();
    ed->resize(1000, 700);
    ed->setLexer(makeLexer(ed.get()));
    ed->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK,
                      QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE);
    ed->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0ul);
    for (std::size_t at = 0; at < text.size(); at += 4u << 20) {
      const std::size_t n = std::min<std::size_t>(4u << 20, text.size() - at);
      ed->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<uintptr_t>(n), text.data() + at);
    }
    ed->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    ed->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1ul);
    ed->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
    ed->show();
    ed->repaint();
    QApplication::processEvents();
    state.ResumeTiming();

    ed->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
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

void BM_JumpToEndLisp(benchmark::State &state) {
  jumpToEnd(state, [](QObject *parent) -> QsciLexer * { return new LispLexer(parent); });
}
BENCHMARK(BM_JumpToEndLisp)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_JumpToEndCpp(benchmark::State &state) {
  jumpToEnd(state, [](QObject *parent) -> QsciLexer * { return new QsciLexerCPP(parent); });
}
BENCHMARK(BM_JumpToEndCpp)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  { QsciScintilla first; }
  QAccessible::installFactory(plainAccessible);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
