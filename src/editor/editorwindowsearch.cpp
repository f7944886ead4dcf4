// SPDX-License-Identifier: GPL-3.0-or-later
// editorwindowsearch.cpp — the editor window's Find, Replace and Replace All, on the document's
// own bytes (toolkit/docsearch.h), and Go to line.
#include "editor/editorbulk.h"
#include "editor/editorwindow.h"
#include "host/workbench.h"
#include "lisp/lisp.h"
#include "toolkit/docsearch.h"
#include "toolkit/editcomponent.h"
#include "toolkit/matchhighlight.h"

#include <QPointer>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using Sci = QsciScintillaBase;

TFindStatus StatusOf(DocSearchStatus s)
{
    switch (s) {
    case DocSearchStatus::Found: return TFindStatus::Found;
    case DocSearchStatus::Limit:
    case DocSearchStatus::Error: return TFindStatus::Limit;
    case DocSearchStatus::NotFound: break;
    }
    return TFindStatus::NotFound;
}

// The selection's edges as offsets of the text.
std::pair<size_t, size_t> SelectionOf(const EditComponent& c, const DocText& text)
{
    return {text.offset(c.SendScintilla(Sci::SCI_GETSELECTIONSTART)),
            text.offset(c.SendScintilla(Sci::SCI_GETSELECTIONEND))};
}

std::string Utf8(const QString& s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

}  // namespace

TFindStatus TEditorForm::FindFrom(const TFindPattern& pattern, bool backward, size_t at, bool passEmpty)
{
    QPoint from, to;
    {
        const DocText text(*smeEditor);
        base::RegexSearch search(pattern.Regex());
        const DocMatch m = backward ? SearchBackward(text, search, at, pattern.PlainText())
                                    : SearchForward(text, search, at, passEmpty);
        if (!m.found())
            return StatusOf(m.status);
        // Both places are taken before the first command, whose hook may change the text.
        from = text.point(backward ? m.end : m.begin);
        to = text.point(backward ? m.begin : m.end);
    }
    MoveCaret(from.x(), from.y());
    EditCommandData data;
    data.point = to;
    smeEditor->CommandProcessor(ecSelGotoXY, 0, data);
    return TFindStatus::Found;
}

TFindStatus TEditorForm::FindFromCaret(const TFindPattern& pattern, bool backward)
{
    const DocText text(*smeEditor);
    const size_t caret = text.offset(smeEditor->SendScintilla(Sci::SCI_GETCURRENTPOS));
    const auto [start, end] = SelectionOf(*smeEditor, text);
    return FindFrom(pattern, backward, caret, start == end);
}

bool TEditorForm::Find(const QString& text, bool down, bool matchCase)
{
    TFindOptions options;
    options.matchCase = matchCase;
    TFindPattern pattern;
    return !text.isEmpty() && pattern.Compile(text, options) && FindFromCaret(pattern, !down) == TFindStatus::Found;
}

TFindStatus TEditorForm::FindPastSelection(const TFindPattern& pattern, bool backward)
{
    const DocText text(*smeEditor);
    const auto [start, end] = SelectionOf(*smeEditor, text);
    return FindFrom(pattern, backward, backward ? start : end, start == end);
}

TFindStatus TEditorForm::FindFromEnd(const TFindPattern& pattern, bool backward)
{
    // Back from one past the end, so that an empty match at the very end counts.
    return FindFrom(pattern, backward, backward ? DocText(*smeEditor).size() + 1 : 0, false);
}

TFindStatus TEditorForm::HasMatch(const TFindPattern& pattern) const
{
    const DocText text(*smeEditor);
    base::RegexSearch search(pattern.Regex());
    return StatusOf(SearchForward(text, search, 0, false).status);
}

bool TEditorForm::ReplaceSelectedMatch(const TFindPattern& pattern, const QString& replacement)
{
    std::string by;
    {
        const DocText text(*smeEditor);
        const auto [start, end] = SelectionOf(*smeEditor, text);
        base::RegexSearch search(pattern.Regex());
        const DocMatch m = SearchForward(text, search, start, false);
        if (!m.found() || m.begin != start || m.end != end)
            return false;
        by = search.expand(Utf8(replacement));
    }
    ReplaceSelection(QString::fromUtf8(by.data(), qsizetype(by.size())));
    return true;
}

// The matches are all found first, on the text as it is, so that a replacement is never searched
// again and ^, \b and lookbehind see the original text; then each is selected through the command
// processor and replaced, first to last, each further one shifted by what the earlier ones
// changed. Until then nothing has changed, so a search that gives up leaves the text as it was.
TFindStatus TEditorForm::ReplaceAll(const TFindPattern& pattern, const QString& replacement, long& count)
{
    count = 0;
    struct Hit {
        long begin, end;  // document positions
    };
    std::vector<Hit> hits;
    std::vector<std::string> texts;  // each match's own replacement, when it has groups
    const std::string by = Utf8(replacement);
    const bool grouped =
        !pattern.PlainText() && (by.find('$') != std::string::npos || by.find('\\') != std::string::npos);
    std::string constant = pattern.PlainText() ? by : std::string();
    bool constantKnown = pattern.PlainText();
    {
        const DocText text(*smeEditor);
        base::RegexSearch search(pattern.Regex());
        const DocSearchStatus st = SearchEach(text, search, 0, [&](size_t b, size_t e) {
            hits.push_back({text.position(b), text.position(e)});
            if (grouped)
                texts.push_back(search.expand(by));
            else if (!constantKnown) {
                constant = search.expand(by);  // the escapes \n, \t, $$ only: the same for every match
                constantKnown = true;
            }
            return true;
        });
        if (st == DocSearchStatus::Limit || st == DocSearchStatus::Error)
            return TFindStatus::Limit;
    }
    if (hits.empty())
        return TFindStatus::NotFound;

    // All the replacements are one undo step; a stop ends the run.
    EditGroup group(smeEditor);
    TBulkEdit bulk(this);  // no painting, scrolling or X selection claims until the run ends
    const unsigned stops = LISP_StopCount();
    const QString constantText = QString::fromUtf8(constant.data(), qsizetype(constant.size()));
    auto length = [this] { return smeEditor->SendScintilla(Sci::SCI_GETLENGTH); };
    long expected = length();
    long shift = 0;  // what the replacements so far added to the document
    for (size_t i = 0; i < hits.size(); ++i) {
        bulk.Step();
        if (LISP_StopCount() != stops || LISP_CheckInterrupt())
            break;
        const long b = hits[i].begin + shift, e = hits[i].end + shift;
        const QPoint from = PointOfPosition(*smeEditor, b), to = PointOfPosition(*smeEditor, e);
        MoveCaret(from.x(), from.y());
        EditCommandData data;
        data.point = to;
        smeEditor->CommandProcessor(ecSelGotoXY, 0, data);
        // A command hook may have edited the text, moved the caret or stretched the selection, or
        // made another window the active one: then the run ends, nothing replaced twice or lost.
        if ((host_ && host_->ActiveEditor() != this) || length() != expected ||
            PointOfPosition(*smeEditor, smeEditor->SendScintilla(Sci::SCI_GETSELECTIONSTART)) != from ||
            PointOfPosition(*smeEditor, smeEditor->SendScintilla(Sci::SCI_GETSELECTIONEND)) != to)
            break;
        if (grouped)
            ReplaceSelection(QString::fromUtf8(texts[i].data(), qsizetype(texts[i].size())));
        else
            ReplaceSelection(constantText);
        const long now = length();
        shift += now - expected;
        expected = now;
        ++count;
    }
    return TFindStatus::Found;
}

void TEditorForm::ShowMatches(const QString& text, const TFindOptions& options)
{
    auto* marks = smeEditor->findChild<MatchHighlight*>(QString(), Qt::FindDirectChildrenOnly);
    if (text.isEmpty()) {
        if (marks)
            marks->clear();
        return;
    }
    if (!marks)
        marks = new MatchHighlight(*smeEditor);  // the component's child
    marks->setPattern(text.toUtf8(), {options.regex, !options.matchCase, options.word});
}

void TEditorForm::GotoLine(int line, int column)
{
    MoveCaret(std::max(1, column), std::clamp(line, 1, std::max(1, LineCount())));
}
