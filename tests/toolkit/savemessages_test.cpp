// SPDX-License-Identifier: GPL-3.0-or-later
// The save path's codes in the editor's words: a Czech sentence for every failure and warning, and
// for every report of a killed save, naming the file or the journal it is about.
#include "toolkit/savemessages.h"

#include "base/datafolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

TEST(SaveMessages, EveryFailureHasASentence)
{
    for (int e = int(base::SaveError::Folder); e <= int(base::SaveError::RollbackFailed); e++)
        EXPECT_FALSE(SaveErrorText(base::SaveError(e), EIO).empty()) << e;
    EXPECT_EQ(SaveErrorText(base::SaveError::None, 0), "");
    EXPECT_EQ(SaveErrorText(base::SaveError::NoSpace, 0), "Na disku není dost místa.");
    EXPECT_EQ(SaveWarningText(base::SaveWarning::None, 0), "");
    EXPECT_EQ(SaveWarningText(base::SaveWarning::FolderNotSynced, EIO),
              std::string("Soubor je uložen, ale jeho složku se nepodařilo zapsat na disk (") + strerror(EIO) + ").");
    // The sentences about the journal name its folder, where the user finds the old content.
    base::SetDataFolder("/tmp/data ž/wox");
    for (base::SaveError e : {base::SaveError::JournalFolder, base::SaveError::Journal, base::SaveError::RollbackFailed})
        EXPECT_NE(SaveErrorText(e, ENOSPC).find("'/tmp/data ž/wox/journal'"), std::string::npos) << int(e);
    EXPECT_NE(SaveErrorText(base::SaveError::Journal, ENOSPC).find("(na disku není dost místa)"), std::string::npos);
    base::SetDataFolder("");
}

TEST(SaveMessages, ReportsOfKilledSavesNameTheFileOrTheJournal)
{
    using K = base::JournalReport;
    const struct {
        K::Kind kind;
        const char* says;
        bool namesFile;  // else the journal
    } cases[] = {
        {K::Restored, "soubor má zpět svůj původní obsah", true},
        {K::Deleted, "soubor už neexistuje", true},
        {K::Replaced, "na jeho místě je jiný soubor", true},
        {K::Changed, "soubor se od té doby změnil", true},
        {K::Damaged, "je poškozená", false},
        {K::Failed, "nepodařilo obnovit", true},
        {K::Foreign, "nepatří uživateli", false},
        {K::FolderUnusable, "nelze použít", false},
    };
    for (const auto& c : cases) {
        const std::string text = InterruptedSaveText({c.kind, "/home/a/kůň.txt", "/home/a/j.kept", EIO});
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_NE(text.find(c.namesFile ? "'/home/a/kůň.txt'" : "'/home/a/j.kept'"), std::string::npos) << text;
    }
    EXPECT_EQ(InterruptedSaveText({K::Restored, "/a/t", "/j/x.journal", 0}),
              "Ukládání souboru '/a/t' bylo přerušeno; soubor má zpět svůj původní obsah.");
    // A journal that could not be read at all names only itself.
    EXPECT_NE(InterruptedSaveText({K::Failed, "", "/j/x.journal", EIO}).find("Zálohu přerušeného ukládání '/j/x.journal'"),
              std::string::npos);
}

} // namespace
