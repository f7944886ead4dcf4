// SPDX-License-Identifier: GPL-3.0-or-later
// Colours as the settings keep them (Windows colour numbers) and the editor's font choice.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>

// red + 256 * green + 65536 * blue. A number with the top bit set names a system colour
// (0x80000000 + index: 5 window, 8 window text, 13 highlight, ...) taken from the palette;
// clNone and unknown system colours give an invalid QColor.
QColor colorFromWindows(std::uint32_t number);
std::uint32_t windowsFromColor(const QColor &color);

constexpr std::uint32_t clNone = 0x1FFFFFFF;
constexpr std::uint32_t clDefault = 0x20000000;
constexpr std::uint32_t clSystemColor = 0x80000000;

// Installed font families.
QStringList installedFontFamilies();
// The installed family matching name regardless of case; empty when none does.
QString installedFontFamily(const QString &name);
// "Courier New" when installed, else "Liberation Mono", else "DejaVu Sans Mono".
QString defaultFontFamily();
