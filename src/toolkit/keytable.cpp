// SPDX-License-Identifier: GPL-3.0-or-later
// The key bindings of an editor window and the mapping of key events onto them.
#include "keytable.h"

#include <QKeyEvent>

namespace {

// Answers three questions about a key event: which editing command it gives, which characters it
// types, and which Windows virtual-key code it has. For a command, commandForKeyEvent first
// recovers a digit when Ctrl is held, then commandForKey unifies key names, masks the modifiers
// and searches the binding list, which is built on first use and constant afterwards. The other
// two answers do not consult that list. The virtual-key code comes from a chain of lookups, each
// returning 0 to pass the event on to the next, so their order decides the result.
constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers AltShift = Qt::AltModifier | Qt::ShiftModifier;
// Rows are compared for equal modifiers, so other bits such as KeypadModifier must be masked off
// first or no row would match.
constexpr Qt::KeyboardModifiers relevant = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

std::vector<KeyBinding> makeBindings()
{
    // The search takes the first row that matches, so a repeated key and modifier pair would leave
    // the later row without effect. Keys must be written as canonicalKey returns them: a row for
    // Key_Backtab or Key_Enter could not be reached.
    std::vector<KeyBinding> b = {
        {Qt::Key_Left, None, ecLeft}, {Qt::Key_Left, Shift, ecSelLeft},
        {Qt::Key_Left, Ctrl, ecWordLeft}, {Qt::Key_Left, CtrlShift, ecSelWordLeft},
        {Qt::Key_Right, None, ecRight}, {Qt::Key_Right, Shift, ecSelRight},
        {Qt::Key_Right, Ctrl, ecWordRight}, {Qt::Key_Right, CtrlShift, ecSelWordRight},
        {Qt::Key_Up, None, ecUp}, {Qt::Key_Up, Shift, ecSelUp}, {Qt::Key_Up, Ctrl, ecScrollUp},
        {Qt::Key_Down, None, ecDown}, {Qt::Key_Down, Shift, ecSelDown}, {Qt::Key_Down, Ctrl, ecScrollDown},
        {Qt::Key_PageUp, None, ecPageUp}, {Qt::Key_PageUp, Shift, ecSelPageUp},
        {Qt::Key_PageUp, Ctrl, ecPageTop}, {Qt::Key_PageUp, CtrlShift, ecSelPageTop},
        {Qt::Key_PageDown, None, ecPageDown}, {Qt::Key_PageDown, Shift, ecSelPageDown},
        {Qt::Key_PageDown, Ctrl, ecPageBottom}, {Qt::Key_PageDown, CtrlShift, ecSelPageBottom},
        {Qt::Key_Home, None, ecLineStart}, {Qt::Key_Home, Shift, ecSelLineStart},
        {Qt::Key_Home, Ctrl, ecEditorTop}, {Qt::Key_Home, CtrlShift, ecSelEditorTop},
        {Qt::Key_End, None, ecLineEnd}, {Qt::Key_End, Shift, ecSelLineEnd},
        {Qt::Key_End, Ctrl, ecEditorBottom}, {Qt::Key_End, CtrlShift, ecSelEditorBottom},
        {Qt::Key_Insert, None, ecToggleMode}, {Qt::Key_Insert, Shift, ecPaste}, {Qt::Key_Insert, Ctrl, ecCopy},
        {Qt::Key_Delete, None, ecDeleteChar}, {Qt::Key_Delete, Shift, ecCut},
        {Qt::Key_Backspace, None, ecDeleteLastChar}, {Qt::Key_Backspace, Shift, ecDeleteLastChar},
        {Qt::Key_Backspace, Ctrl, ecDeleteLastWord},
        {Qt::Key_Return, None, ecLineBreak}, {Qt::Key_Return, Shift, ecLineBreak},
        {Qt::Key_Tab, None, ecTab}, {Qt::Key_Tab, Shift, ecShiftTab},
        {Qt::Key_F1, Ctrl, ecContextHelp},
        {Qt::Key_A, Ctrl, ecSelectAll}, {Qt::Key_V, Ctrl, ecPaste}, {Qt::Key_X, Ctrl, ecCut},
        {Qt::Key_C, Ctrl, ecCopy}, {Qt::Key_C, CtrlShift, ecColumnSelect},
        {Qt::Key_M, Ctrl, ecLineBreak}, {Qt::Key_T, Ctrl, ecDeleteWord},
        {Qt::Key_N, Ctrl, ecInsertLine}, {Qt::Key_N, CtrlShift, ecNormalSelect},
        {Qt::Key_Y, Ctrl, ecDeleteLine}, {Qt::Key_Y, CtrlShift, ecDeleteEOL},
        {Qt::Key_Z, Ctrl, ecUndo}, {Qt::Key_Z, CtrlShift, ecRedo},
        {Qt::Key_I, CtrlShift, ecBlockIndent}, {Qt::Key_U, CtrlShift, ecBlockUnindent},
        {Qt::Key_L, CtrlShift, ecLineSelect}, {Qt::Key_B, CtrlShift, ecMatchBracket},
        {Qt::Key_Backspace, Alt, ecUndo}, {Qt::Key_Backspace, AltShift, ecRedo},
        {Qt::Key_Slash, Ctrl, ecToggleComment}, {Qt::Key_Space, Ctrl, ecAutoCompletion},
    };
    // Relies on the ten goto and ten set commands having consecutive values: Ctrl+3 becomes
    // ecGotoMarker0 + 3, Ctrl+Shift+3 becomes ecSetMarker0 + 3.
    for (int d = 0; d <= 9; ++d) {
        b.push_back({Qt::Key_0 + d, Ctrl, EditCommand(ecGotoMarker0 + d)});
        b.push_back({Qt::Key_0 + d, CtrlShift, EditCommand(ecSetMarker0 + d)});
    }
    return b;
}

// Keys that Qt reports under another name than the table uses.
int canonicalKey(int key)
{
    switch (key) {
    case Qt::Key_Enter: return Qt::Key_Return;   // keypad Enter
    // The event still carries Shift, so the result meets the Tab row with Shift and gives
    // ecShiftTab.
    case Qt::Key_Backtab: return Qt::Key_Tab;    // Shift+Tab
    default: return key;
    }
}

// With Shift held, the digit keys report the character they type; the layout-independent
// scan codes of the digit row (X11: 10 for 1 ... 19 for 0) give the digit back.
int digitKey(const QKeyEvent *e)
{
    const int key = e->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key;
    // Scan code 11 gives Key_1 + 1, which is Key_2, whatever character the layout puts there. Zero
    // needs its own case because its key comes after 9 in the row.
    const quint32 sc = e->nativeScanCode();
    if (sc >= 10 && sc <= 19)
        return sc == 19 ? Qt::Key_0 : Qt::Key_1 + int(sc - 10);
    // The position in the string is the digit: '@' stands at index 2 and so gives Key_2. The
    // comparison works because Qt's key codes for these characters equal their ASCII codes.
    static const char shifted[] = ")!@#$%^&*(";  // US layout, for events without a scan code
    for (int d = 0; d <= 9; ++d)
        if (key == shifted[d])
            return Qt::Key_0 + d;
    return key;
}

} // namespace

const std::vector<KeyBinding> &defaultKeyBindings()
{
    // Initialised once, on the first call; the reference handed out stays valid until the program
    // ends.
    static const std::vector<KeyBinding> bindings = makeBindings();
    return bindings;
}

EditCommand commandForKey(int key, Qt::KeyboardModifiers modifiers)
{
    key = canonicalKey(key);
    modifiers &= relevant;
    // Accepts a lower-case character code as well: 'a' (97) less 32 is 65, the value of Key_A.
    if (key >= 'a' && key <= 'z')
        key -= 'a' - 'A';
    for (const KeyBinding &b : defaultKeyBindings())
        if (b.key == key && b.modifiers == modifiers)
            return b.command;
    return ecNone;
}

EditCommand commandForKeyEvent(const QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers();
    int key = e->key();
    // Digits are bound only together with Ctrl, so without it the key is looked up as reported.
    if (mods & Qt::ControlModifier)
        key = digitKey(e);
    return commandForKey(key, mods);
}

std::u32string typedCharacters(const QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & relevant;
    // AltGr can arrive as Ctrl+Alt, and such a key does type text; Ctrl or Alt alone marks a
    // shortcut, whose text must not be inserted.
    const bool altGr = (mods & Qt::ControlModifier) && (mods & Qt::AltModifier);
    if (!altGr && (mods & (Qt::ControlModifier | Qt::AltModifier)))
        return {};
    std::u32string out;
    // Going through UCS-4 keeps a character stored as a surrogate pair in one piece. The filter
    // drops what Return (0x0D), Escape (0x1B) or Delete (0x7F) may put into the text.
    for (char32_t c : e->text().toUcs4())
        if (c >= 0x20 && c != 0x7F)
            out += c;
    return out;
}

namespace {

// Keys outside the letters by their position on the keyboard (X11 key codes of the main
// block), as the Czech Windows layout names them: the digit row gives the digits' codes
// whatever it types, the other keys the layout's OEM codes.
int czechKeyAtPosition(quint32 scanCode)
{
    // Code 11 gives '1' + 1 = 50, the code of the 2 key, even where it types ě. Letter positions
    // give 0 here, as does an event without a scan code.
    if (scanCode >= 10 && scanCode <= 18)
        return '1' + int(scanCode - 10);
    switch (scanCode) {
    case 19: return '0';
    case 20: return 187;  // = %
    case 21: return 191;  // ´ ˇ
    case 34: return 219;  // ú /
    case 35: return 221;  // ) (
    case 47: return 186;  // ů "
    case 48: return 222;  // § !
    case 49: return 192;  // ; °
    case 51: return 220;  // ¨ '
    case 59: return 188;  // , ?
    case 60: return 190;  // . :
    case 61: return 189;  // - _
    case 94: return 226;  // \ |
    default: return 0;
    }
}

// The same from the character a key typed, where the event names no position: the key of
// the Czech layout that types it, unshifted, shifted or with AltGr.
int czechKeyOfCharacter(char32_t c)
{
    // Each row lists what one key types. The last line holds AltGr characters of letter keys, so
    // '@' gives 'V' (86).
    static const struct {
        const char *characters;  // UTF-8
        int vk;
    } keys[] = {
        {"+1~", '1'}, {"ě2Ě", '2'}, {"š3^Š", '3'}, {"č4Č", '4'}, {"ř5Ř", '5'}, {"ž6Ž", '6'},
        {"ý7`Ý", '7'}, {"á8Á", '8'}, {"í9Í", '9'}, {"é0É", '0'},
        {"=%", 187}, {"´ˇ", 191}, {"ú/Ú", 219}, {")(", 221}, {"ů\"$Ů", 186}, {"§!'", 222},
        {";°", 192}, {"¨", 220}, {",?<", 188}, {".:>", 190}, {"-_*", 189}, {"\\|", 226},
        {"@", 'V'}, {"#", 'X'}, {"&", 'C'}, {"[", 'F'}, {"]", 'G'}, {"{", 'B'}, {"}", 'N'},
    };
    for (const auto &k : keys)
        if (QString::fromUtf8(k.characters).toUcs4().contains(c))
            return k.vk;
    return 0;
}

int keypadKey(int key)
{
    // Keypad 5 gives 96 + 5 = 101, while the 5 of the digit row gives 53.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 96 + (key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    case Qt::Key_Period: case Qt::Key_Comma: return 110;
    case Qt::Key_Slash: return 111;
    default: return 0;  // Enter and the navigation keys of a keypad without Num Lock
    }
}

} // namespace

int windowsVirtualKey(const QKeyEvent *e)
{
    int key = e->key();
    // Must come first, since Qt reports the same key for a keypad digit and a digit of the main
    // row. A 0 falls through, so keypad Enter still reaches 13 and Home 36 below.
    if (e->modifiers() & Qt::KeypadModifier)
        if (const int vk = keypadKey(key))
            return vk;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    // Asked before the reported key, so that position wins over the character for digits and OEM
    // keys. Letters were settled above by what they type.
    if (const int vk = czechKeyAtPosition(e->nativeScanCode()))
        return vk;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    // Both ranges are consecutive: F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: case Qt::Key_AltGr: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    // Dead keys may bring no text, and their Qt codes are not characters, so the lookup by
    // character below could not find them.
    case Qt::Key_Dead_Acute: case Qt::Key_Dead_Caron: return 191;
    case Qt::Key_Dead_Diaeresis: return 220;
    case Qt::Key_Dead_Abovering: return 192;
    default: break;
    }
    // Characters, also those whose Qt key is the character itself (Ě, Š ...).
    const QString text = e->text();
    // Qt codes of non-character keys start at 0x01000000, beyond the Unicode range, and become 0
    // here. No row contains 0, so such a key ends with the result 0.
    const char32_t c = !text.isEmpty() ? text.toUcs4().value(0) : (key > 0 && key < 0x110000 ? char32_t(key) : 0);
    if (const int vk = czechKeyOfCharacter(c))
        return vk;
    return czechKeyOfCharacter(QChar::toLower(c));
}
