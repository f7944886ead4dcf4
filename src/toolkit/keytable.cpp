// The key bindings of an editor window and the mapping of key events onto them.
#include "keytable.h"

#include <QKeyEvent>

namespace {

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers AltShift = Qt::AltModifier | Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers relevant = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

std::vector<KeyBinding> makeBindings()
{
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
    };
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
    const quint32 sc = e->nativeScanCode();
    if (sc >= 10 && sc <= 19)
        return sc == 19 ? Qt::Key_0 : Qt::Key_1 + int(sc - 10);
    static const char shifted[] = ")!@#$%^&*(";  // US layout, for events without a scan code
    for (int d = 0; d <= 9; ++d)
        if (key == shifted[d])
            return Qt::Key_0 + d;
    return key;
}

} // namespace

const std::vector<KeyBinding> &defaultKeyBindings()
{
    static const std::vector<KeyBinding> bindings = makeBindings();
    return bindings;
}

EditCommand commandForKey(int key, Qt::KeyboardModifiers modifiers)
{
    key = canonicalKey(key);
    modifiers &= relevant;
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
    if (mods & Qt::ControlModifier)
        key = digitKey(e);
    return commandForKey(key, mods);
}

std::u32string typedCharacters(const QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & relevant;
    const bool altGr = (mods & Qt::ControlModifier) && (mods & Qt::AltModifier);
    if (!altGr && (mods & (Qt::ControlModifier | Qt::AltModifier)))
        return {};
    std::u32string out;
    for (char32_t c : e->text().toUcs4())
        if (c >= 0x20 && c != 0x7F)
            out += c;
    return out;
}

int windowsVirtualKey(const QKeyEvent *e)
{
    const int key = digitKey(e);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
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
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 186;
    case Qt::Key_Plus: case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: case Qt::Key_Less: return 188;
    case Qt::Key_Minus: case Qt::Key_Underscore: return 189;
    case Qt::Key_Period: case Qt::Key_Greater: return 190;
    case Qt::Key_Slash: case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 222;
    default: return 0;
    }
}
