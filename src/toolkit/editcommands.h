// SPDX-License-Identifier: GPL-3.0-or-later
// Numbered editing commands of the editing component (the numbers scripts see).
#pragma once

#include <QPoint>
#include <QString>

#include <cstdint>

using EditCommand = std::uint16_t;

enum : EditCommand {
    ecNone = 0,

    ecLeft = 1, ecRight, ecUp, ecDown, ecWordLeft, ecWordRight, ecLineStart, ecLineEnd,
    ecPageUp, ecPageDown, ecPageLeft, ecPageRight, ecPageTop, ecPageBottom,
    ecEditorTop, ecEditorBottom, ecGotoXY,

    ecSelection = 100,  // added to a movement command: extend the selection
    ecSelLeft = ecLeft + ecSelection, ecSelRight, ecSelUp, ecSelDown, ecSelWordLeft,
    ecSelWordRight, ecSelLineStart, ecSelLineEnd, ecSelPageUp, ecSelPageDown, ecSelPageLeft,
    ecSelPageRight, ecSelPageTop, ecSelPageBottom, ecSelEditorTop, ecSelEditorBottom, ecSelGotoXY,

    ecSelectAll = 199,
    ecCopy = 201,
    ecScrollUp = 211, ecScrollDown, ecScrollLeft, ecScrollRight,
    ecInsertMode = 221, ecOverwriteMode, ecToggleMode,
    ecNormalSelect = 231, ecColumnSelect, ecLineSelect,
    ecMatchBracket = 250,
    ecGotoMarker0 = 301, ecGotoMarker1, ecGotoMarker2, ecGotoMarker3, ecGotoMarker4,
    ecGotoMarker5, ecGotoMarker6, ecGotoMarker7, ecGotoMarker8, ecGotoMarker9,
    ecSetMarker0 = 351, ecSetMarker1, ecSetMarker2, ecSetMarker3, ecSetMarker4,
    ecSetMarker5, ecSetMarker6, ecSetMarker7, ecSetMarker8, ecSetMarker9,
    ecContextHelp = 490,
    ecDeleteLastChar = 501, ecDeleteChar, ecDeleteWord, ecDeleteLastWord, ecDeleteBOL,
    ecDeleteEOL, ecDeleteLine, ecClearAll, ecLineBreak, ecInsertLine, ecChar,
    ecImeStr = 550,
    ecUndo = 601, ecRedo, ecCut, ecPaste,
    ecBlockIndent = 610, ecBlockUnindent, ecTab, ecShiftTab,
    ecUpperCase = 620, ecLowerCase, ecToggleCase, ecTitleCase,
    ecString = 630,
    ecAutoCompletion = 650,
    ecLineEndsLF = 720, ecLineEndsCRLF, ecLineEndsCR,  // convert every line end of the document
    ecTrimTrailingSpaces = 723,  // spaces and tabs before every line end
    ecFinalNewline = 724,        // a line end after the last line, when it has none
    ecToggleComment = 710,  // the selected lines, or the caret's, commented or uncommented
    ecUserFirst = 1001,  // user commands: never shown to the process-command event
};

// What a command carries besides its number and character.
struct EditCommandData {
    QPoint point;  // column (x) and line (y), both 1-based: ecGotoXY, ecSelGotoXY, ecSetMarker*
    QString text;  // ecImeStr, ecString
};

// Commands whose data is a point (column, line), both 1-based.
constexpr bool ecTakesPoint(unsigned c)
{
    return c == ecGotoXY || c == ecSelGotoXY || (c >= ecSetMarker0 && c <= ecSetMarker9);
}

// Commands whose data is a text (ecString also inserts a text when it is given one).
constexpr bool ecTakesText(unsigned c) { return c == ecImeStr; }
