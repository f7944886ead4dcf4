// SPDX-License-Identifier: GPL-3.0-or-later
// save_fixture.h - what the save path's tests share: scratch folders, a data folder of the saving
// user's own, files read and written byte for byte, and programs run as another user.
#pragma once

#include "base/datafolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace savetest {

namespace fs = std::filesystem;

const uid_t nobody = 65534;

inline bool root() { return geteuid() == 0; }

inline std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the content of the file at p, the file itself (its inode, links, owner) kept.
inline void writeFile(const fs::path& p, const std::string& content)
{
    std::ofstream(p, std::ios::binary | std::ios::trunc) << content;
}

inline std::set<std::string> entries(const fs::path& dir)
{
    std::set<std::string> names;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec))
        names.insert(e.path().filename().string());
    return names;
}

// Drops to user and group `id` in a child process that is about to run test code.
inline bool becomeUser(uid_t id)
{
    return setgroups(0, nullptr) == 0 && setgid(id) == 0 && setuid(id) == 0;
}

struct ProgramRun {
    int status = -1;      // exit status, or -1
    bool killed = false;  // ended by SIGKILL
    std::string out;      // standard output and error together
};

// Runs a program with exactly this environment, as user `as` (unless it is -1).
inline ProgramRun runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      uid_t as = uid_t(-1))
{
    int pipeFds[2];
    ProgramRun r;
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return r;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        if (as != uid_t(-1) && !becomeUser(as))
            _exit(98);
        std::vector<char*> a, e;
        for (const std::string& s : argv)
            a.push_back(const_cast<char*>(s.c_str()));
        for (const std::string& s : env)
            e.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        e.push_back(nullptr);
        execve(a[0], a.data(), e.data());
        _exit(97);
    }
    close(pipeFds[1]);
    char buf[4096];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;)
        r.out.append(buf, size_t(n));
    close(pipeFds[0]);
    int status;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    r.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return r;
}

// Runs fn in a forked child as user `id`, with its own data folder (owned by that user); its
// result, or -1.
inline int runAs(uid_t id, const fs::path& dataFolder, const std::function<int()>& fn)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (!becomeUser(id))
            _exit(99);
        base::SetDataFolder((dataFolder / "wox").string());
        _exit(fn());
    }
    int status;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A scratch folder for the files under test (0755, so that other users reach them) and a data
// folder of the saving user's own, set for the save path while the test runs.
class SaveScratch : public ::testing::Test {
protected:
    fs::path dir, data;

    void SetUp() override
    {
        char name[] = "/tmp/wox-save-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        chmod(name, 0755);
        char dataName[] = "/tmp/wox-save-data-XXXXXX";
        ASSERT_NE(mkdtemp(dataName), nullptr);
        data = dataName;
        chmod(dataName, 0755);
        base::SetDataFolder((data / "wox").string());
    }
    void TearDown() override
    {
        base::SetDataFolder("");
        std::error_code ec;
        for (const fs::path& p : {dir, data}) {
            // Folders a test closed (0555) are opened again so that everything can go.
            for (auto it = fs::recursive_directory_iterator(p, ec); it != fs::recursive_directory_iterator();
                 it.increment(ec))
                if (it->is_directory(ec) && !it->is_symlink(ec))
                    chmod(it->path().c_str(), 0755);
            fs::remove_all(p, ec);
        }
    }
    // A folder of dir with this mode and owner.
    fs::path folder(const char* name, mode_t mode, uid_t owner) const
    {
        const fs::path p = dir / name;
        fs::create_directory(p);
        chown(p.c_str(), owner, owner);
        chmod(p.c_str(), mode);
        return p;
    }
    // Makes a symbolic link as that user (in a child process that has become them).
    static bool plant(uid_t owner, const std::string& to, const fs::path& at)
    {
        pid_t pid = fork();
        if (pid == 0)
            _exit(becomeUser(owner) && symlink(to.c_str(), at.c_str()) == 0 ? 0 : 1);
        int status;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    fs::path journalFolder() const { return data / "wox" / "journal"; }
    fs::path savingFolder() const { return data / "wox" / "saving"; }
    // A data folder for another user, owned by them (its "wox" below it made by the save path).
    fs::path dataFor(uid_t id) const
    {
        const fs::path p = data / ("user-" + std::to_string(id));
        fs::create_directories(p);
        chown(p.c_str(), id, id);
        return p;
    }
};

} // namespace savetest
