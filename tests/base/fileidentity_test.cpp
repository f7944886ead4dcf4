// SPDX-License-Identifier: GPL-3.0-or-later
// File identity without a window: the same file by device and inode, names of nothing by their
// cleaned path with the folder's links resolved.
#include "base/fileidentity.h"

#include "save_fixture.h"

using namespace savetest;

namespace {

TEST(FileIdentity, CleanPath)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/", "/"},         {"/a/b", "/a/b"}, {"/a//b/", "/a/b"}, {"/a/./b/.", "/a/b"},
        {"/a/b/../c", "/a/c"}, {"/..", "/"},   {"/a/../../b", "/b"}, {"//", "/"},
    };
    for (const auto& [path, clean] : cases)
        EXPECT_EQ(base::CleanPath(path), clean) << path;
}

class FileIdentityTest : public SaveScratch {};

TEST_F(FileIdentityTest, NamesOfOneFileAndNamesOfNothing)
{
    writeFile(dir / "a", "a\n");
    fs::create_hard_link(dir / "a", dir / "hard");
    fs::create_directory(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "link");
    fs::create_symlink("loop2", dir / "loop1");
    fs::create_symlink("loop1", dir / "loop2");
    const std::string d = dir.string();
    EXPECT_TRUE(base::SameFile(d + "/a", d + "/hard"));
    EXPECT_TRUE(base::SameFile(d + "/a", d + "/real/../a"));
    EXPECT_FALSE(base::SameFile(d + "/a", d + "/gone"));
    // Nothing there: the folder's links resolved, the name kept.
    EXPECT_EQ(base::NormalPath(d + "/link/gone"), fs::canonical(dir).string() + "/real/gone");
    EXPECT_TRUE(base::SameFile(d + "/link/gone", d + "/real/./gone"));
    EXPECT_EQ(base::NormalPath(d + "/missing/deeper/x"), d + "/missing/deeper/x");  // no folder to resolve
    EXPECT_TRUE(base::SameFile(d + "/loop1", d + "/./loop1"));
    EXPECT_FALSE(base::SameFile(d + "/loop1", d + "/loop2"));
    EXPECT_FALSE(base::SameFile("", ""));
    EXPECT_EQ(base::NormalPath(""), "");
}

} // namespace
