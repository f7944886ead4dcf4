// SPDX-License-Identifier: GPL-3.0-or-later
// Links planted in shared folders: a save through a symbolic link in a sticky folder anyone may
// write to goes on only when the link is the saving user's or the folder owner's; otherwise it is
// refused and nothing is written anywhere. As root the test plants the links as a second user
// (a throwaway uid with no other use) and saves as a third; without root it covers the rule itself
// and the user's own links. (lisp-write's message for a refused link: tests/lisp/savefault_test.cpp.)
#include "base/savefile.h"
#include "base/savelinks.h"

#include "save_fixture.h"

using namespace savetest;

namespace {

const uid_t userA = 54321;  // saves
const uid_t userB = 54322;  // plants the links

class SaveLinksTest : public SaveScratch {
protected:
    fs::path home;  // A's home, where planted links point
};

TEST(SaveLinkRule, FollowedOutsideSharedFoldersOrWhenTheUsersOrTheFolderOwners)
{
    const unsigned me = geteuid(), other = me + 1000, third = me + 2000;
    struct Case {
        unsigned mode, folderOwner, linkOwner;
        bool follow;
    } cases[] = {
        {01777, other, third, false},  // /tmp: another user's link
        {01777, other, me, true},      // my own link
        {01777, other, other, true},   // the folder owner's link
        {00777, other, third, true},   // not sticky
        {01775, other, third, true},   // sticky, not writable by others
        {01757, other, third, false},  // writable by others even without the group
    };
    for (const Case& c : cases)
        EXPECT_EQ(base::MayFollowLink(c.mode | S_IFDIR, c.folderOwner, c.linkOwner), c.follow)
            << std::oct << c.mode << " " << c.linkOwner;
}

TEST_F(SaveLinksTest, OwnLinksInASharedFolderAreFollowed)
{
    const fs::path shared = folder("shared", 01777, geteuid());
    writeFile(dir / "real", "old\n");
    ASSERT_EQ(symlink((dir / "real").c_str(), (shared / "mine").c_str()), 0);
    ASSERT_TRUE(base::SaveText((shared / "mine").string(), "new\n"));
    EXPECT_EQ(readFile(dir / "real"), "new\n");
    EXPECT_TRUE(fs::is_symlink(shared / "mine"));
}

TEST_F(SaveLinksTest, PlantedLinksRedirectNoSave)
{
    if (!root())
        GTEST_SKIP() << "needs root to plant links as another user";
    home = folder("home-a", 0755, userA);
    writeFile(home / ".bashrc", "A's own settings\n");
    chown((home / ".bashrc").c_str(), userA, userA);
    const fs::path shared = folder("shared", 01777, 0);   // /tmp-like, root's
    const fs::path sharedOfB = folder("shared-of-b", 01777, userB);
    const fs::path open = folder("open", 0777, 0);        // not sticky
    const fs::path ownA = folder("own-a", 0755, userA);

    struct Case {
        const char* name;
        uid_t owner;            // of the link
        fs::path link;          // where it is planted
        std::string to;         // what it names
        std::string save;       // the path saved, as A (or as root)
        bool refused;
        fs::path written;       // the file that gets the text when not refused
        bool asRoot = false;
    };
    const std::string bashrc = (home / ".bashrc").string();
    const Case cases[] = {
        {"another user's link to an existing file", userB, shared / "report.txt", bashrc,
         (shared / "report.txt").string(), true, {}},
        {"another user's link to a file not made yet", userB, shared / "notes.txt", (home / "new").string(),
         (shared / "notes.txt").string(), true, {}},
        {"root is held to the rule too", userB, shared / "root.txt", bashrc, (shared / "root.txt").string(), true,
         {}, true},
        {"another user's link to a folder on the way", userB, shared / "dir", home.string(),
         (shared / "dir" / "x").string(), true, {}},
        {"a chain through another user's link", userB, shared / "second", bashrc, "", true, {}},
        {"the saving user's own link", userA, shared / "mine", bashrc, (shared / "mine").string(), false, bashrc},
        {"the folder owner's link", 0, shared / "roots", bashrc, (shared / "roots").string(), false, bashrc},
        {"a link in a folder that is not sticky", userB, open / "link", bashrc, (open / "link").string(), false,
         bashrc},
        {"the link of the shared folder's owner", userB, sharedOfB / "link", bashrc, (sharedOfB / "link").string(),
         false, bashrc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(home / ".bashrc", "A's own settings\n");
        ASSERT_TRUE(plant(c.owner, c.to, c.link));
        std::string save = c.save;
        if (save.empty()) {  // A's link in A's folder leads to the planted one
            ASSERT_TRUE(plant(userA, c.link.string(), ownA / "start"));
            save = (ownA / "start").string();
        }
        const auto homeBefore = entries(home), sharedBefore = entries(c.link.parent_path());
        const fs::path aData = dataFor(userA);
        auto saveIt = [&] {
            base::SaveError e = base::SaveError::None;
            return base::SaveText(save, "planted\n", &e) ? 0 : 10 + int(e);
        };
        const int code = c.asRoot ? saveIt() : runAs(userA, aData, saveIt);
        if (c.refused) {
            EXPECT_EQ(code, 10 + int(base::SaveError::LinkRefused));
            EXPECT_EQ(readFile(home / ".bashrc"), "A's own settings\n");
            EXPECT_EQ(entries(home), homeBefore) << "a file was made in A's home";
        } else {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(readFile(c.written), "planted\n");
        }
        EXPECT_TRUE(fs::is_symlink(c.link));
        EXPECT_EQ(entries(c.link.parent_path()), sharedBefore) << "something was left beside the link";
        fs::remove(c.link);
        fs::remove(ownA / "start");
    }
}

} // namespace
