// SPDX-License-Identifier: GPL-3.0-or-later
// lspplaces.cpp — languages by extension, project roots, file addresses.
#include "lspplaces.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString LspLanguageOf(const QString& path)
{
    static const struct {
        const char* language;
        std::initializer_list<const char*> suffixes;
    } table[] = {
        {"c", {"c"}},
        // A header may be either; clangd reads it by the compile commands, the id only breaks the tie.
        {"cpp", {"cpp", "cc", "cxx", "c++", "h", "hh", "hpp", "hxx", "h++", "ipp", "tpp"}},
        {"python", {"py", "pyw", "pyi"}},
    };
    // Only what follows the last dot counts, in lower case: "list.tar.CPP" gives "cpp". A name
    // without a dot, such as "Makefile", leaves it empty and has no language.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty())
        return {};
    for (const auto& row : table)
        for (const char* s : row.suffixes)
            if (suffix == QLatin1String(s))
                return QString::fromLatin1(row.language);
    return {};
}

QString LspRootOf(const QString& path, const QString& projectFolder)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    const QString folder = QFileInfo(file).absolutePath();
    // The slash added to the project's folder keeps /work/app from claiming /work/app2/main.c. The
    // folder "/" is tested by itself, since "//" would begin no path.
    if (!projectFolder.isEmpty()) {
        const QString project = QDir(projectFolder).absolutePath();
        if (file.startsWith(project + QLatin1Char('/')) || project == QLatin1String("/"))
            return project;
    }
    // Climbs from the file's own folder, so the nearest marked folder wins, whichever of the three
    // marks it holds. cdUp() fails at the top of the file system, which ends the walk.
    for (QDir dir(folder);;) {
        for (const char* mark : {"compile_commands.json", ".git", "pyproject.toml"})
            if (QFileInfo::exists(dir.filePath(QLatin1String(mark))))
                return dir.absolutePath();
        if (!dir.cdUp())
            break;
    }
    return folder;
}

QString LspUriOf(const QString& path)
{
    return QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
}

QString LspPathOf(const QString& uri)
{
    // An address with another scheme, such as untitled:, gives an empty path.
    const QUrl url = QUrl::fromEncoded(uri.toLatin1());
    return url.isLocalFile() ? url.toLocalFile() : QString();
}
