// SPDX-License-Identifier: GPL-3.0-or-later
// fileidentity.cpp - device and inode where the file exists, a normalised path where it does not.
#include "base/fileidentity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace base {

namespace {

// realpath(3), which also gives a loop of links up as unresolved; "" when it fails.
std::string realPath(const std::string& name)
{
    char* resolved = ::realpath(name.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string path = resolved;
    std::free(resolved);
    return path;
}

std::string currentFolder()
{
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE)
            return "/";
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

} // namespace

std::string CleanPath(const std::string& absolute)
{
    std::vector<std::string> parts;
    for (size_t at = 0; at <= absolute.size();) {
        size_t end = absolute.find('/', at);
        if (end == std::string::npos)
            end = absolute.size();
        const std::string part = absolute.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string clean;
    for (const std::string& part : parts)
        clean += "/" + part;
    return clean.empty() ? "/" : clean;
}

std::string NormalPath(const std::string& name)
{
    if (name.empty())
        return {};
    const std::string real = realPath(name);
    if (!real.empty())
        return real;
    // The file is not there (or its links loop): resolve what exists of the folder, keep the name.
    // A name that ends with a slash names its folder as a whole.
    const std::string absolute = CleanPath(name[0] == '/' ? name : currentFolder() + "/" + name);
    const size_t slash = absolute.rfind('/');
    const bool folderItself = name.back() == '/';
    const std::string folder = realPath(folderItself ? absolute : slash == 0 ? "/" : absolute.substr(0, slash));
    if (folder.empty())
        return absolute;
    return CleanPath(folder + "/" + name.substr(name.rfind('/') + 1));
}

FileIdentity FileIdentity::Of(const std::string& name)
{
    FileIdentity id;
    struct stat st;
    if (!name.empty() && ::stat(name.c_str(), &st) == 0) {
        id.hasInode = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
    } else {
        id.path = NormalPath(name);
    }
    return id;
}

bool FileIdentity::SameFile(const FileIdentity& other) const
{
    if (hasInode && other.hasInode)
        return dev == other.dev && ino == other.ino;
    if (hasInode || other.hasInode)
        return false;  // one exists, the other does not
    return !path.empty() && path == other.path;
}

bool SameFile(const std::string& a, const std::string& b) { return FileIdentity::Of(a).SameFile(FileIdentity::Of(b)); }

} // namespace base
