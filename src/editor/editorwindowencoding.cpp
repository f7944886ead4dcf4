// SPDX-License-Identifier: GPL-3.0-or-later
// editorwindowencoding.cpp — an editor window's encoding and line ends: the status bar's panels,
// reading the file again in another encoding, saving in one, converting the line ends.
#include "editor/editorwindow.h"

#include "host/workbench.h"
#include "toolkit/dialogservice.h"
#include "toolkit/editcomponent.h"

#include <QLabel>

namespace {

// Reads, changes and shows the encoding and line ends that the editing component holds as its text
// format. The window has no copy of that format, only shownFormat_, a key of what panels 3 and 4
// last showed. Code that changes the format sets it on the component first and then calls
// UpdateFormatPanels, which also takes over the line end found in the text. The two menu commands
// get their list from Choices, and the index that Ask returns counts in that same vector. A choice
// then goes to ReopenInEncoding, which reads the file anew, or to SetEncoding followed by Save.
QString EncodingCaption(base::TextEncoding e) { return QString::fromUtf8(base::InfoOf(e).caption); }

QString LineEndCaption(LineEnd end)
{
    switch (end) {
    case LineEnd::CRLF: return QStringLiteral("CR LF");
    case LineEnd::CR: return QStringLiteral("CR");
    // LF leaves the switch for the final return, which also covers a value that is none of the
    // enumerators.
    case LineEnd::LF: break;
    }
    return QStringLiteral("LF");
}

EditCommand LineEndCommand(LineEnd end)
{
    switch (end) {
    case LineEnd::CRLF: return ecLineEndsCRLF;
    case LineEnd::CR: return ecLineEndsCR;
    case LineEnd::LF: break;
    }
    return ecLineEndsLF;
}

void SetIfChanged(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

}  // namespace

base::TextEncoding TEditorForm::Encoding() const { return smeEditor->textFormat().encoding; }

LineEnd TEditorForm::LineEndStyle() const { return smeEditor->textFormat().lineEnd; }

void TEditorForm::UpdateFormatPanels()
{
    // An undone conversion leaves the text with its old line ends: new lines follow the text.
    TextFormat format = smeEditor->textFormat();
    // The text wins over the stored format, so this has to run before the key is computed.
    const LineEnd inText = smeEditor->firstLineEnd();
    if (inText != format.lineEnd) {
        format.lineEnd = inText;
        smeEditor->setTextFormat(format);
    }
    // Every command passes here: the panels are written only when what they show changes.
    const int shown =
        int(format.encoding) * 16 + int(format.lineEnd) * 4 + format.bom * 2 + smeEditor->encodingUnsure();
    if (shown == shownFormat_)
        return;
    shownFormat_ = shown;
    QString encoding = EncodingCaption(format.encoding);
    if (format.bom && format.encoding == TextEncoding::Utf8)
        encoding += QStringLiteral(" s BOM");
    if (smeEditor->encodingUnsure())
        encoding += QLatin1Char('?');
    SetIfChanged(panels_[3], encoding);
    SetIfChanged(panels_[4], LineEndCaption(format.lineEnd));
}

void TEditorForm::SetEncoding(base::TextEncoding encoding, bool bom)
{
    TextFormat format = smeEditor->textFormat();
    format.encoding = encoding;
    // UTF-16 gets the mark whatever bom says, UTF-8 only when asked, and other encodings drop it
    // even if bom is true.
    format.bom = (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) ||
                 (bom && encoding == TextEncoding::Utf8);
    smeEditor->setTextFormat(format);
    // Cleared before the panels are updated, so that the question mark goes away with this call.
    smeEditor->setEncodingUnsure(false);  // the user's own choice
    UpdateFormatPanels();
}

bool TEditorForm::ConvertLineEnds(LineEnd end)
{
    // Refused before the command runs, so the command hook sees nothing; LF is let through even
    // with such lines.
    if (end != LineEnd::LF && smeEditor->hasDisplayBreaks()) {
        Report(QStringLiteral("Soubor '%1' má velmi dlouhé řádky, které se zobrazují po částech; jeho konce řádků "
                              "lze převést jen na LF.")
                   .arg(Caption()));
        return false;
    }
    RunCommand(LineEndCommand(end));
    UpdateFormatPanels();
    // RunCommand returns nothing, so success is read from the format, which UpdateFormatPanels has
    // just matched to the text. The answer is therefore also true when the document had these line
    // ends already.
    return LineEndStyle() == end;
}

bool TEditorForm::ReopenInEncoding(base::TextEncoding encoding)
{
    if (fileName_.isEmpty())
        return false;
    const QString name = EncodingCaption(encoding);
    if (Modified() &&
        !host_->Dialogs().YesNo(this, QStringLiteral("Soubor '%1' byl změněn. Znovu ho otevřít v kódování %2 "
                                                     "a změny zahodit?")
                                          .arg(Caption(), name)))
        return false;
    // Tried first on the side: a file that is no text of the encoding leaves the document as it is.
    const QString why = checkTextFile(fileName_, encoding);
    if (!why.isEmpty()) {
        Report(QStringLiteral("Soubor '%1' nelze otevřít v kódování %2!").arg(fileName_, name) + QLatin1Char('\n') +
               why);
        return false;
    }
    // Taken before loading replaces the text.
    const int line = CaretY();
    const TextFileResult r = smeEditor->loadFile(fileName_, highlighter_ != THighlighterKind::None, encoding);
    // The file is read a second time here, so this can fail even though the check passed.
    if (!r.ok) {
        Report(QStringLiteral("Soubor '%1' nelze otevřít v kódování %2!").arg(fileName_, name) + QLatin1Char('\n') +
               r.error);
        return false;
    }
    MoveCaret(1, qMin(line, LineCount()));
    UpdateFormatPanels();
    host_->ConsoleAddLine(QStringLiteral("Soubor '%1' znovu otevřen v kódování %2").arg(fileName_, name));
    return true;
}

namespace {

// The encodings of the menus' lists; saving also offers UTF-8 with its mark.
struct EncodingChoice {
    base::TextEncoding encoding;
    bool bom;
};

// With the mark offered, UTF-8 fills two neighbouring places and the later encodings move down by
// one, so an index is valid only for the vector it was chosen from.
std::vector<EncodingChoice> Choices(bool withMark)
{
    std::vector<EncodingChoice> choices;
    for (const base::EncodingInfo& info : base::EncodingInfos()) {
        choices.push_back({info.encoding, false});
        if (withMark && info.encoding == TextEncoding::Utf8)
            choices.push_back({info.encoding, true});
    }
    return choices;
}

int Ask(Workbench* host, QWidget* parent, const QString& title, const std::vector<EncodingChoice>& choices,
        const TextFormat& now)
{
    QStringList items;
    int current = 0;
    for (const EncodingChoice& c : choices) {
        // The mark tells only the two UTF-8 entries apart. A UTF-16 document has bom set while its
        // entry has false, and comparing them would leave it unselected.
        if (c.encoding == now.encoding && (c.bom == now.bom || c.encoding != TextEncoding::Utf8))
            current = int(items.size());
        items << EncodingCaption(c.encoding) + (c.bom ? QStringLiteral(" s BOM") : QString());
    }
    return host->Dialogs().ChooseItem(parent, title, QStringLiteral("Kódování:"), items, current);
}

}  // namespace

void TEditorForm::CmdReopenInEncoding()
{
    // ReopenInEncoding would refuse an untitled window too, but without a word to the user.
    if (fileName_.isEmpty()) {
        host_->Dialogs().Info(this, QStringLiteral("Dokument ještě nebyl uložen do souboru."));
        return;
    }
    const std::vector<EncodingChoice> choices = Choices(false);
    const int i = Ask(host_, this, QStringLiteral("Znovu otevřít v kódování"), choices, smeEditor->textFormat());
    if (i >= 0)
        ReopenInEncoding(choices[size_t(i)].encoding);
}

void TEditorForm::CmdSaveInEncoding()
{
    const std::vector<EncodingChoice> choices = Choices(true);
    // Both values are kept before SetEncoding overwrites them, as Save writes in whatever format
    // the component has.
    const TextFormat before = smeEditor->textFormat();
    const bool unsure = smeEditor->encodingUnsure();
    const int i = Ask(host_, this, QStringLiteral("Uložit v kódování"), choices, before);
    if (i < 0)
        return;
    SetEncoding(choices[size_t(i)].encoding, choices[size_t(i)].bom);
    if (Save())
        return;
    // Not saved (declined, cancelled, failed): the document keeps the encoding it had.
    smeEditor->setTextFormat(before);
    // Restored directly, since SetEncoding would clear the flag and a guessed encoding would then
    // show as certain.
    smeEditor->setEncodingUnsure(unsure);
    UpdateFormatPanels();
}
