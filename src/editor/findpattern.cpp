// SPDX-License-Identifier: GPL-3.0-or-later
// findpattern.cpp — compiling the pattern of a search and checking a replacement against it.
#include "editor/findpattern.h"

// Compiles the text of a search into a regex and tests a replacement's group references against
// it, leaving a Czech message on failure; Compile has to come first, because CheckReplacement
// compares with the group count of the regex it left.
const char kFindLimitMessage[] = "Hledání vzdáno: regulární výraz se na tomto textu příliš větví.";

bool TFindPattern::Compile(const QString& text, const TFindOptions& options)
{
    error_.clear();
    reason_.clear();
    const QByteArray pattern = text.toUtf8();
    if (regex_.compile(std::string_view(pattern.constData(), size_t(pattern.size())),
                       {options.regex, !options.matchCase, options.word}))
        return true;
    // PCRE2 counts bytes; the user counts characters.
    const QString before = QString::fromUtf8(pattern.left(qsizetype(regex_.errorOffset())));
    // A character outside the BMP takes two QChars but counts once, so the inner step skips its
    // low surrogate: "a", an emoji and "b" before the error are 6 bytes and 4 QChars, yet give
    // position 3.
    int at = 0;
    for (qsizetype i = 0; i < before.size(); ++i, ++at)
        if (before[i].isHighSurrogate())
            ++i;
    const QString why = QString::fromStdString(regex_.errorMessage());
    reason_ = QStringLiteral("%1 (pozice %2)").arg(why).arg(at);
    error_ = QStringLiteral("Regulární výraz nelze použít: %1 (na pozici %2).").arg(why).arg(at);
    return false;
}

bool TFindPattern::CheckReplacement(const QString& replacement)
{
    // Only error_ is reset; reason_ keeps what the last Compile left.
    error_.clear();
    const QByteArray r = replacement.toUtf8();
    const int highest = regex_.highestGroup(std::string_view(r.constData(), size_t(r.size())));
    if (highest <= regex_.groupCount())
        return true;
    error_ = QStringLiteral("Náhrada odkazuje na skupinu %1, ale regulární výraz má skupin jen %2.")
                 .arg(highest)
                 .arg(regex_.groupCount());
    return false;
}
