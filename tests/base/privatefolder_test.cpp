// SPDX-License-Identifier: GPL-3.0-or-later
// Private folders: made closed, closed when open, refused when they are links, files or foreign.
#include "base/privatefolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Checks base::MakePrivateFolder against real folders, by the error it returns and the mode left
// on disk. Each test works in a fresh scratch folder that SetUp makes and TearDown removes with
// all its content, so no test sees another's folders.
class PrivateFolderTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char name[] = "/tmp/wox-private-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { fs::remove_all(dir); }
    mode_t modeOf(const fs::path& p) const
    {
        struct stat st;
        // lstat looks at a link itself, not its target. A failed call gives 07777, which can't
        // equal the expected 0700.
        return lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
    }
};

TEST_F(PrivateFolderTest, MissingFolderIsMadeWithItsParentsClosed)
{
    const fs::path p = dir / "a" / "b" / "wox";
    EXPECT_EQ(base::MakePrivateFolder(p.string()), base::FolderError::None);
    EXPECT_TRUE(fs::is_directory(p));
    EXPECT_EQ(modeOf(p), 0700u);
    EXPECT_EQ(base::MakePrivateFolder(p.string() + "/"), base::FolderError::None);  // again: nothing to do
}

TEST_F(PrivateFolderTest, OpenFolderOfTheUserIsClosed)
{
    const fs::path p = dir / "open";
    ASSERT_EQ(mkdir(p.c_str(), 0777), 0);
    // The umask cuts mkdir's mode (022 turns 0777 into 0755); chmod sets all the bits.
    ASSERT_EQ(chmod(p.c_str(), 0777), 0);
    EXPECT_EQ(base::MakePrivateFolder(p.string()), base::FolderError::None);
    EXPECT_EQ(modeOf(p), 0700u);
}

TEST_F(PrivateFolderTest, LinksFilesAndForeignFoldersAreRefused)
{
    const fs::path real = dir / "real", link = dir / "link", file = dir / "file";
    ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
    fs::create_directory_symlink(real, link);
    std::ofstream(file) << "x";
    int sys = 0;
    EXPECT_EQ(base::MakePrivateFolder(link.string(), &sys), base::FolderError::NotFolder);
    EXPECT_EQ(base::MakePrivateFolder(file.string(), &sys), base::FolderError::NotFolder);
    if (geteuid() != 0)
        GTEST_SKIP() << "a folder of another user needs root to make";
    const fs::path foreign = dir / "foreign";
    ASSERT_EQ(mkdir(foreign.c_str(), 0700), 0);
    // Root made this folder, so it becomes foreign only once given away.
    ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
    EXPECT_EQ(base::MakePrivateFolder(foreign.string()), base::FolderError::NotOwned);
    EXPECT_EQ(modeOf(foreign), 0700u);
}
