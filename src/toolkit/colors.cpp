// SPDX-License-Identifier: GPL-3.0-or-later
// Windows colour numbers, system colours and font families.
#include "colors.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

namespace {

struct SystemColor {
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The nearest palette role of each Windows system colour index.
const SystemColor systemColors[] = {
    {0, QPalette::Active, QPalette::Mid},               // scroll bar
    {1, QPalette::Active, QPalette::Window},            // desktop
    {2, QPalette::Active, QPalette::Highlight},         // active caption
    {3, QPalette::Inactive, QPalette::Highlight},       // inactive caption
    {4, QPalette::Active, QPalette::Window},            // menu
    {5, QPalette::Active, QPalette::Base},              // window
    {6, QPalette::Active, QPalette::Shadow},            // window frame
    {7, QPalette::Active, QPalette::WindowText},        // menu text
    {8, QPalette::Active, QPalette::Text},              // window text
    {9, QPalette::Active, QPalette::HighlightedText},   // caption text
    {10, QPalette::Active, QPalette::Window},           // active border
    {11, QPalette::Inactive, QPalette::Window},         // inactive border
    {12, QPalette::Active, QPalette::Dark},             // application workspace
    {13, QPalette::Active, QPalette::Highlight},        // highlight
    {14, QPalette::Active, QPalette::HighlightedText},  // highlighted text
    {15, QPalette::Active, QPalette::Button},           // button face
    {16, QPalette::Active, QPalette::Dark},             // button shadow
    {17, QPalette::Disabled, QPalette::Text},           // grey text
    {18, QPalette::Active, QPalette::ButtonText},       // button text
    {19, QPalette::Inactive, QPalette::HighlightedText},// inactive caption text
    {20, QPalette::Active, QPalette::Light},            // button highlight
    {21, QPalette::Active, QPalette::Shadow},           // 3D dark shadow
    {22, QPalette::Active, QPalette::Midlight},         // 3D light
    {23, QPalette::Active, QPalette::ToolTipText},      // info text
    {24, QPalette::Active, QPalette::ToolTipBase},      // info background
    {26, QPalette::Active, QPalette::Link},             // hot light
    {27, QPalette::Active, QPalette::Highlight},        // gradient active caption
    {28, QPalette::Inactive, QPalette::Highlight},      // gradient inactive caption
    {29, QPalette::Active, QPalette::Highlight},        // menu highlight
    {30, QPalette::Active, QPalette::Window},           // menu bar
};

QPalette palette()
{
    return qApp ? QApplication::palette() : QPalette();
}

} // namespace

QColor colorFromWindows(std::uint32_t n)
{
    if (n & clSystemColor) {
        const int index = int(n & 0xFF);
        for (const SystemColor &s : systemColors)
            if (s.index == index && (n & 0x7FFFFF00) == 0)
                return palette().color(s.group, s.role);
        return QColor();
    }
    if (n > 0xFFFFFF)  // clNone, clDefault and other special values
        return QColor();
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

std::uint32_t windowsFromColor(const QColor &c)
{
    if (!c.isValid())
        return clNone;
    const QColor rgb = c.toRgb();
    return std::uint32_t(rgb.red()) | std::uint32_t(rgb.green()) << 8 | std::uint32_t(rgb.blue()) << 16;
}

QStringList installedFontFamilies()
{
    return QFontDatabase::families();
}

QString installedFontFamily(const QString &name)
{
    if (name.isEmpty())
        return QString();
    for (const QString &family : QFontDatabase::families())
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            return family;
    return QString();
}

QString defaultFontFamily()
{
    for (const char *name : {"Courier New", "Liberation Mono", "DejaVu Sans Mono"}) {
        const QString found = installedFontFamily(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return QStringLiteral("Monospace");
}
