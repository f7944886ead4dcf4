// SPDX-License-Identifier: GPL-3.0-or-later
// contextscan.cpp — finding lines where a highlighter's lexer starts afresh, without lexing.
//
// Each scanner follows only what can carry a lexer's state over a line end. It errs on the side
// of calling a line start not plain: such a line is merely not used as a place to start from.
#include "toolkit/contextscan.h"

#include <cstring>

namespace {

bool isWord(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The byte k places before text[i] (k <= 4), reaching back into the previous piece.
char before(const ScanState &s, const char *text, long i, int k)
{
    return i >= k ? text[i - k] : s.tail[4 + i - k];
}

void keepTail(ScanState &s, const char *text, long n)
{
    char last[4];
    for (int k = 1; k <= 4; ++k)
        last[4 - k] = before(s, text, n, k);
    memcpy(s.tail, last, 4);
}

// Packs a word's last characters, lower case, for comparing with a short name.
void addToWord(ScanState &s, char c)
{
    s.word = (s.word << 8) | (unsigned char)lower(c);
    ++s.wordLength;
}

constexpr unsigned long long packed(const char *w)
{
    unsigned long long v = 0;
    while (*w)
        v = (v << 8) | (unsigned char)*w++;
    return v;
}

// ---------------------------------------------------------------------------------------
// C and C++: block comments, strings and character literals continued with a backslash,
// preprocessor lines continued with a backslash, C# verbatim strings and raw strings.

enum CMode { Code, Slash, Block, BlockStar, Line, Str, StrEscape, Chr, ChrEscape,
             PpName, Pp, At, Verbatim, VerbatimQuote, RawDelimiter, Raw };

// Characters that can change the mode in code; everything else is skipped in bulk.
struct CodeChars {
    bool special[256] = {};
    constexpr CodeChars()
    {
        for (unsigned char c : {'\n', '/', '"', '\'', '#', '@'})
            special[c] = true;
    }
};
constexpr CodeChars codeChars;

// An identifier R, LR, uR, UR or u8R right before the quote at text[i] opens a raw string.
bool rawPrefix(const ScanState &s, const char *text, long i)
{
    if (before(s, text, i, 1) != 'R')
        return false;
    const char c2 = before(s, text, i, 2);
    if (!isWord(c2))
        return true;
    if (c2 == 'L' || c2 == 'u' || c2 == 'U')
        return !isWord(before(s, text, i, 3));
    return c2 == '8' && before(s, text, i, 3) == 'u' && !isWord(before(s, text, i, 4));
}

// Whether only blanks stand between the line's start and text[i]; s.blank tells it for the part
// of the line in earlier pieces.
bool blankBefore(const ScanState &s, const char *text, long i)
{
    while (--i >= 0) {
        if (text[i] == '\n')
            return true;
        if (text[i] != ' ' && text[i] != '\t')
            return false;
    }
    return s.blank;
}

// Whether the line feed at text[i] follows a backslash (perhaps with a CR between).
bool continued(const ScanState &s, const char *text, long i)
{
    const char c1 = before(s, text, i, 1);
    return c1 == '\\' || (c1 == '\r' && before(s, text, i, 2) == '\\');
}

long scanC(ScanState &s, const char *text, long n, long at)
{
    long plain = -1;
    int mode = s.mode;
    for (long i = 0; i < n; ++i) {
    again:
        switch (mode) {
        case Code:
        case Pp:
            while (!codeChars.special[(unsigned char)text[i]])
                if (++i == n)
                    goto done;
            switch (text[i]) {
            case '\n':
                if (mode == Pp && continued(s, text, i))
                    break;
                if (mode == Code) {
                    plain = at + i + 1;
                    if (s.depth == 0)
                        s.outside = plain;
                }
                mode = Code;
                break;
            case '/': s.back = mode; mode = Slash; break;
            case '"':
                s.back = mode;
                if (rawPrefix(s, text, i)) {
                    mode = RawDelimiter;
                    s.close = ")";
                } else {
                    mode = Str;
                }
                break;
            case '\'':
                if (!(before(s, text, i, 1) >= '0' && before(s, text, i, 1) <= '9')) {  // not 1'000
                    s.back = mode;
                    mode = Chr;
                }
                break;
            case '#':
                if (mode == Code && blankBefore(s, text, i)) {
                    mode = PpName;
                    s.word = 0;
                    s.wordLength = 0;
                }
                break;
            case '@':
                if (mode == Code)
                    mode = At;
                break;
            }
            continue;
        case PpName:  // the directive's name: conditionals nest
            if (isWord(text[i])) {
                addToWord(s, text[i]);
                continue;
            }
            if ((text[i] == ' ' || text[i] == '\t') && s.wordLength == 0)
                continue;
            if ((s.wordLength == 2 && s.word == packed("if")) || (s.wordLength == 5 && s.word == packed("ifdef"))
                || (s.wordLength == 6 && s.word == packed("ifndef")))
                ++s.depth;
            else if (s.wordLength == 5 && s.word == packed("endif") && s.depth > 0)
                --s.depth;
            mode = Pp;
            goto again;
        case Slash:
            if (text[i] == '*')
                mode = Block;
            else if (text[i] == '/')
                mode = Line;
            else {
                mode = s.back;
                goto again;
            }
            continue;
        case Block: {
            const void *star = memchr(text + i, '*', size_t(n - i));
            if (!star)
                goto done;
            i = static_cast<const char *>(star) - text;
            mode = BlockStar;
            continue;
        }
        case BlockStar:
            if (text[i] == '/')
                mode = s.back;
            else if (text[i] != '*')
                mode = Block;
            continue;
        case Line: {  // up to a line end that no backslash continues
            const void *end = memchr(text + i, '\n', size_t(n - i));
            if (!end)
                goto done;
            i = static_cast<const char *>(end) - text;
            if (!continued(s, text, i)) {
                mode = Code;
                goto again;
            }
            continue;
        }
        case Str:
        case Chr:
            if (text[i] == '\\')
                mode = mode == Str ? StrEscape : ChrEscape;
            else if (text[i] == (mode == Str ? '"' : '\''))
                mode = s.back;
            else if (text[i] == '\n') {  // unterminated: ends with its line
                mode = Code;
                goto again;
            }
            continue;
        case StrEscape:
        case ChrEscape:
            if (text[i] != '\r')  // a backslash before CR LF continues the literal too
                mode = mode == StrEscape ? Str : Chr;
            continue;
        case At:
            if (text[i] == '"') {
                mode = Verbatim;
                continue;
            }
            mode = Code;
            goto again;
        case Verbatim:
            if (text[i] == '"')
                mode = VerbatimQuote;
            continue;
        case VerbatimQuote:  // "" stands for a quote inside
            if (text[i] == '"') {
                mode = Verbatim;
                continue;
            }
            mode = Code;
            goto again;
        case RawDelimiter:
            if (text[i] == '(') {
                s.close += '"';
                s.matched = 0;
                mode = Raw;
            } else if (s.close.size() < 20) {
                s.close += text[i];
            }
            continue;
        case Raw:
            if (text[i] == s.close[size_t(s.matched)]) {
                if (++s.matched == int(s.close.size()))
                    mode = s.back;
            } else {
                s.matched = text[i] == ')' ? 1 : 0;
            }
            continue;
        }
    }
done:
    s.mode = mode;
    s.blank = blankBefore(s, text, n);
    keepTail(s, text, n);
    return plain;
}

// ---------------------------------------------------------------------------------------
// Pascal: { } and (* *) comments and directives, and asm blocks up to their end. Strings and
// line comments end with their line.

enum PMode { PCode, PBrace, PParen, PParenComment, PParenStar, PSlash, PLine, PStr, PAsm };

// Whether text[i] starts the word `word` (lower case, three letters) standing alone.
bool wordAt(const ScanState &s, const char *text, long n, long i, const char *word)
{
    if (i + 3 >= n || isWord(before(s, text, i, 1)) || isWord(text[i + 3]))
        return false;
    for (int k = 0; k < 3; ++k)
        if (lower(text[i + k]) != word[k])
            return false;
    return true;
}

struct PascalChars {
    bool special[256] = {};
    constexpr PascalChars()
    {
        for (unsigned char c : {'\n', '{', '(', '/', '\'', 'a', 'A'})
            special[c] = true;
    }
};
constexpr PascalChars pascalChars;

long scanPascal(ScanState &s, const char *text, long n, long at)
{
    long plain = -1;
    int mode = s.mode;
    for (long i = 0; i < n; ++i) {
    again:
        switch (mode) {
        case PCode:
            while (!pascalChars.special[(unsigned char)text[i]])
                if (++i == n)
                    goto done;
            switch (text[i]) {
            case '\n': plain = at + i + 1; break;
            case '{': mode = PBrace; break;
            case '(': mode = PParen; break;
            case '/': mode = PSlash; break;
            case '\'': mode = PStr; break;
            default:
                if (wordAt(s, text, n, i, "asm"))
                    mode = PAsm;
            }
            continue;
        case PAsm:  // up to its end
            if ((text[i] == 'e' || text[i] == 'E') && wordAt(s, text, n, i, "end"))
                mode = PCode;
            continue;
        case PBrace: {
            const void *end = memchr(text + i, '}', size_t(n - i));
            if (!end)
                goto done;
            i = static_cast<const char *>(end) - text;
            mode = PCode;
            continue;
        }
        case PParen:
            if (text[i] == '*') {
                mode = PParenComment;
                continue;
            }
            mode = PCode;
            goto again;
        case PParenComment:
            if (text[i] == '*')
                mode = PParenStar;
            continue;
        case PParenStar:
            if (text[i] == ')')
                mode = PCode;
            else if (text[i] != '*')
                mode = PParenComment;
            continue;
        case PSlash:
            if (text[i] == '/') {
                mode = PLine;
                continue;
            }
            mode = PCode;
            goto again;
        case PLine:
        case PStr:
            if (text[i] == '\n' || (mode == PStr && text[i] == '\'')) {
                mode = PCode;
                if (text[i] == '\n')
                    goto again;
            }
            continue;
        }
    }
done:
    s.mode = mode;
    if (plain >= 0)
        s.outside = plain;
    keepTail(s, text, n);
    return plain;
}

// ---------------------------------------------------------------------------------------
// HTML: tags with their quoted attribute values, comments, CDATA sections, declarations,
// <? ?> and <% %> blocks and script elements up to their end tag.

enum HMode { HText, HLt, HBang, HBangDash, HComment, HSgml, HTagName, HTag, HDq, HSq, HUntil, HScript };

long scanHtml(ScanState &s, const char *text, long n, long at)
{
    long plain = -1;
    int mode = s.mode;
    for (long i = 0; i < n; ++i) {
        char c = text[i];
    again:
        switch (mode) {
        case HText:
            while (c != '<' && c != '\n') {
                if (++i == n)
                    goto done;
                c = text[i];
            }
            if (c == '<')
                mode = HLt;
            else
                plain = at + i + 1;
            continue;
        case HLt:
            if (c == '!') {
                mode = HBang;
            } else if (c == '?' || c == '%') {
                mode = HUntil;
                s.close = c == '?' ? "?>" : "%>";
                s.matched = 0;
            } else if (c == '/' || (isWord(c) && !(c >= '0' && c <= '9'))) {  // a tag name starts with a letter
                mode = HTagName;
                s.word = 0;
                s.wordLength = 0;
                s.back = c == '/';  // an end tag
                if (c != '/')
                    addToWord(s, c);
            } else {
                mode = HText;
                goto again;
            }
            continue;
        case HBang:
            if (c == '-') {
                mode = HBangDash;
            } else if (c == '[') {
                mode = HUntil;
                s.close = "]]>";
                s.matched = 0;
            } else {
                mode = HSgml;
                goto again;
            }
            continue;
        case HBangDash:
            mode = c == '-' ? HComment : HSgml;
            s.matched = 0;
            continue;
        case HComment:  // up to -->, counting the dashes before a >
            if (c == '>' && s.matched >= 2)
                mode = HText;
            s.matched = c == '-' ? s.matched + 1 : 0;
            continue;
        case HSgml:
            if (c == '>')
                mode = HText;
            continue;
        case HTagName:
            if (isWord(c) || c == '-' || c == ':') {
                addToWord(s, c);
                continue;
            }
            mode = HTag;
            goto again;
        case HTag:
            if (c == '"')
                mode = HDq;
            else if (c == '\'')
                mode = HSq;
            else if (c == '>') {
                if (!s.back && s.wordLength == 6 && s.word == packed("script")) {
                    mode = HScript;  // its content is the script's, up to its end tag
                    s.close = "</script";
                    s.matched = 0;
                } else {
                    mode = HText;
                }
            }
            continue;
        case HDq:
            if (c == '"')
                mode = HTag;
            continue;
        case HSq:
            if (c == '\'')
                mode = HTag;
            continue;
        case HUntil:
        case HScript:
            if (lower(c) == s.close[size_t(s.matched)]) {
                if (++s.matched == int(s.close.size())) {
                    if (mode == HScript) {  // the end tag's name read: its attributes follow
                        mode = HTag;
                        s.back = 1;
                    } else {
                        mode = HText;
                    }
                }
            } else if (lower(c) == s.close[0]) {  // ]]]> still ends at its last three
                s.matched = s.matched >= 1 && s.close[1] == s.close[0] ? s.matched : 1;
            } else {
                s.matched = 0;
            }
            continue;
        }
    }
done:
    s.mode = mode;
    if (plain >= 0)
        s.outside = plain;
    return plain;
}

} // namespace

ContextScanner contextScannerFor(const char *lexerName)
{
    if (!lexerName)
        return nullptr;
    if (!strcmp(lexerName, "cpp"))
        return scanC;
    if (!strcmp(lexerName, "pascal"))
        return scanPascal;
    if (!strcmp(lexerName, "hypertext"))
        return scanHtml;
    return nullptr;
}
