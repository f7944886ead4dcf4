// SPDX-License-Identifier: GPL-3.0-or-later
// The key table: key + modifiers -> command, typed characters and virtual-key codes.
#include "editfixture.h"
#include "toolkit/keytable.h"

#include <QKeyEvent>
#include <set>

namespace {

// The first three are single enumerators; N and CS are declared apart because or-ing two modifiers
// gives the flags type, and auto allows one type per declaration.
constexpr auto S = Qt::ShiftModifier, C = Qt::ControlModifier, A = Qt::AltModifier;
constexpr Qt::KeyboardModifiers N = Qt::NoModifier, CS = C | S;

// An expected command of 0 means that the key with these modifiers is bound to nothing.
struct KeyCase {
    int key;
    Qt::KeyboardModifiers mods;
    EditCommand command;
};

TEST(KeyTable, Bindings)
{
    const KeyCase cases[] = {
        {Qt::Key_Left, N, 1}, {Qt::Key_Right, S, 102}, {Qt::Key_Left, C, 5}, {Qt::Key_Right, CS, 106},
        {Qt::Key_Up, N, 3}, {Qt::Key_Down, S, 104}, {Qt::Key_Up, C, 211}, {Qt::Key_Down, C, 212},
        {Qt::Key_Up, CS, 0},
        {Qt::Key_PageUp, N, 9}, {Qt::Key_PageDown, S, 110}, {Qt::Key_PageUp, C, 13}, {Qt::Key_PageDown, CS, 114},
        {Qt::Key_Home, N, 7}, {Qt::Key_End, S, 108}, {Qt::Key_Home, C, 15}, {Qt::Key_Home, CS, 115},
        {Qt::Key_End, CS, 116},
        {Qt::Key_Insert, N, 223}, {Qt::Key_Insert, S, 604}, {Qt::Key_Insert, C, 201}, {Qt::Key_Insert, CS, 0},
        {Qt::Key_Delete, N, 502}, {Qt::Key_Delete, S, 603}, {Qt::Key_Delete, C, 0},
        {Qt::Key_Backspace, N, 501}, {Qt::Key_Backspace, S, 501}, {Qt::Key_Backspace, C, 504},
        {Qt::Key_Backspace, A, 601}, {Qt::Key_Backspace, A | S, 602},
        {Qt::Key_Return, N, 509}, {Qt::Key_Enter, S, 509}, {Qt::Key_Return, C, 0},
        {Qt::Key_Tab, N, 612}, {Qt::Key_Tab, S, 613}, {Qt::Key_Backtab, S, 613},
        {Qt::Key_F1, C, 490}, {Qt::Key_F1, N, 0},
        {Qt::Key_A, C, 199}, {Qt::Key_V, C, 604}, {Qt::Key_X, C, 603}, {Qt::Key_C, C, 201}, {Qt::Key_C, CS, 232},
        {Qt::Key_M, C, 509}, {Qt::Key_T, C, 503}, {Qt::Key_N, C, 510}, {Qt::Key_N, CS, 231},
        {Qt::Key_Y, C, 507}, {Qt::Key_Y, CS, 506}, {Qt::Key_Z, C, 601}, {Qt::Key_Z, CS, 602},
        {Qt::Key_I, CS, 610}, {Qt::Key_U, CS, 611}, {Qt::Key_L, CS, 233}, {Qt::Key_B, CS, 250},
        {Qt::Key_I, C, 0}, {Qt::Key_A, N, 0},
        {Qt::Key_0, C, 301}, {Qt::Key_9, C, 310}, {Qt::Key_0, CS, 351}, {Qt::Key_9, CS, 360},
        {Qt::Key_Left, Qt::KeypadModifier, 1}, {Qt::Key_Escape, N, 0},
    };
    for (const KeyCase &c : cases)
        EXPECT_EQ(commandForKey(c.key, c.mods), c.command) << "key " << c.key << " mods " << c.mods;
}

// The set holds each pair of key and modifiers once, so two bindings for the same pair would leave
// it smaller than the table. Adding or removing a binding means changing both numbers.
TEST(KeyTable, HasEightyFourDistinctBindings)
{
    std::set<std::pair<int, int>> keys;
    for (const KeyBinding &b : defaultKeyBindings())
        keys.insert({b.key, int(b.modifiers)});
    EXPECT_EQ(defaultKeyBindings().size(), 84u);
    EXPECT_EQ(keys.size(), 84u);
}

TEST(KeyTable, ShiftedDigitsStillSetMarkers)
{
    // With Shift held a digit key reports what it types: '!' on a US keyboard, and on a
    // Czech one the digit itself comes with Shift. The scan code names the key either way.
    QKeyEvent us(QEvent::KeyPress, Qt::Key_Exclam, CS, 10, 0, 0);
    // This constructor leaves the scan code at 0, so the key alone has to lead to the digit: '@'
    // is Shift+2 on a US keyboard, hence marker 2.
    QKeyEvent usNoScan(QEvent::KeyPress, Qt::Key_At, CS);
    // Ctrl without Shift goes to a marker where Ctrl+Shift sets one. Scan code 11 is the X11
    // position of the digit 2, one after the 10 used for '!'.
    QKeyEvent czech(QEvent::KeyPress, 0x11A /* Ě */, C, 11, 0, 0);
    EXPECT_EQ(commandForKeyEvent(&us), ecSetMarker1);
    EXPECT_EQ(commandForKeyEvent(&usNoScan), ecSetMarker2);
    EXPECT_EQ(commandForKeyEvent(&czech), ecGotoMarker2);
}

// The result follows the event's text, not its key: Key_A gives "a" or "A". Ctrl or Alt alone
// yields nothing, both together yield the text, and a control character such as Escape's is
// dropped even without modifiers.
TEST(KeyTable, TypedCharacters)
{
    auto typed = [](int key, Qt::KeyboardModifiers mods, const QString &text) {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        return typedCharacters(&e);
    };
    EXPECT_EQ(typed(Qt::Key_A, N, "a"), U"a");
    EXPECT_EQ(typed(Qt::Key_A, S, "A"), U"A");
    EXPECT_EQ(typed(0x11A /* Ě */, N, QStringLiteral("ě")), U"ě");
    EXPECT_EQ(typed(Qt::Key_A, C, "\x01"), U"");
    EXPECT_EQ(typed(Qt::Key_A, A, "a"), U"");
    EXPECT_EQ(typed(Qt::Key_Q, C | A, "@"), U"@");  // AltGr as Ctrl+Alt
    EXPECT_EQ(typed(Qt::Key_Escape, N, "\x1b"), U"");
    EXPECT_EQ(typed(Qt::Key_Space, N, " "), U" ");
}

// These events carry neither text nor scan code, so the key alone decides. Pairs that Qt tells
// apart share a code: Tab and Backtab are 9, Return and Enter 13.
TEST(KeyTable, WindowsVirtualKeys)
{
    const std::pair<int, int> cases[] = {
        {Qt::Key_A, 65}, {Qt::Key_Z, 90}, {Qt::Key_0, 48}, {Qt::Key_9, 57}, {Qt::Key_Backspace, 8},
        {Qt::Key_Tab, 9}, {Qt::Key_Backtab, 9}, {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
        {Qt::Key_Shift, 16}, {Qt::Key_Control, 17}, {Qt::Key_Alt, 18}, {Qt::Key_PageUp, 33},
        {Qt::Key_PageDown, 34}, {Qt::Key_End, 35}, {Qt::Key_Home, 36}, {Qt::Key_Left, 37},
        {Qt::Key_Up, 38}, {Qt::Key_Right, 39}, {Qt::Key_Down, 40}, {Qt::Key_Insert, 45},
        {Qt::Key_Delete, 46}, {Qt::Key_F1, 112}, {Qt::Key_F12, 123},
    };
    for (auto [key, vk] : cases) {
        QKeyEvent e(QEvent::KeyPress, key, N);
        EXPECT_EQ(windowsVirtualKey(&e), vk) << "key " << key;
    }
}

// The codes a Czech Windows keyboard gives: keypad digits 96-105, the digit row its digits
// whatever it types, the Czech letters and OEM keys by the key that types them; with an X11
// key position the position decides.
TEST(KeyTable, CzechWindowsVirtualKeys)
{
    // The keypad flag separates keys that type the same character: '-' is 109 with it and 189
    // without, ',' is 110 and 188, '+' is 107 and 49.
    constexpr auto K = Qt::KeypadModifier;
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        const char *text;
        quint32 scanCode;
        int vk;
    } cases[] = {
        {Qt::Key_0, K, "0", 0, 96}, {Qt::Key_1, K, "1", 0, 97}, {Qt::Key_5, K, "5", 0, 101},
        {Qt::Key_9, K, "9", 0, 105}, {Qt::Key_Asterisk, K, "*", 0, 106}, {Qt::Key_Plus, K, "+", 0, 107},
        {Qt::Key_Minus, K, "-", 0, 109}, {Qt::Key_Comma, K, ",", 0, 110}, {Qt::Key_Slash, K, "/", 0, 111},
        {Qt::Key_Enter, K, "\r", 0, 13}, {Qt::Key_Home, K, "", 0, 36}, {Qt::Key_1, K | S, "1", 0, 97},
        {0x11A, N, "ě", 0, 50}, {0x160, N, "š", 0, 51}, {0x10C, N, "č", 0, 52}, {0x158, N, "ř", 0, 53},
        {0x17D, N, "ž", 0, 54}, {Qt::Key_Yacute, N, "ý", 0, 55}, {Qt::Key_Aacute, N, "á", 0, 56},
        {Qt::Key_Iacute, N, "í", 0, 57}, {Qt::Key_Eacute, N, "é", 0, 48}, {0x11A, S, "Ě", 0, 50},
        {Qt::Key_Uacute, N, "ú", 0, 219}, {0x16E, N, "ů", 0, 186}, {Qt::Key_section, N, "§", 0, 222},
        {Qt::Key_Dead_Acute, N, "", 0, 191}, {Qt::Key_Dead_Caron, S, "", 0, 191},
        {Qt::Key_Plus, N, "+", 0, 49}, {Qt::Key_Semicolon, N, ";", 0, 192}, {Qt::Key_Minus, N, "-", 0, 189},
        {Qt::Key_Equal, N, "=", 0, 187}, {Qt::Key_ParenRight, N, ")", 0, 221}, {Qt::Key_Comma, N, ",", 0, 188},
        {Qt::Key_Period, N, ".", 0, 190}, {Qt::Key_2, S, "2", 0, 50},
        {0x11A, N, "ě", 11, 50}, {Qt::Key_Plus, N, "+", 10, 49}, {Qt::Key_Uacute, N, "ú", 34, 219},
        {Qt::Key_Z, N, "z", 29, 90}, {Qt::Key_Y, N, "y", 52, 89}, {Qt::Key_Minus, N, "-", 61, 189},
        {Qt::Key_A, C, "", 38, 65},
    };
    for (const auto &c : cases) {
        // The two zeros after the scan code are the native virtual key and native modifiers, so
        // the expected code cannot come from the event itself.
        QKeyEvent e(QEvent::KeyPress, c.key, c.mods, c.scanCode, 0, 0, QString::fromUtf8(c.text));
        // std::hex stays in force on a stream until changed, so std::dec is needed before the scan
        // code is printed.
        EXPECT_EQ(windowsVirtualKey(&e), c.vk) << "key " << std::hex << c.key << " text " << c.text << " scan " << std::dec << c.scanCode;
    }
}

} // namespace
