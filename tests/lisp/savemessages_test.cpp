// SPDX-License-Identifier: GPL-3.0-or-later
// The save path's codes in the interpreter's words: a plain ASCII sentence for every failure, every
// warning and every report of a killed save (lisp-write's messages, zavolisp's start).
#include "lisp/savemessages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// The loop variable is unsigned char because plain char may be signed, and then no byte could ever
// compare as 0x80 or more. An empty string passes, so callers that need a text check for emptiness
// themselves.
bool ascii(const std::string& s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

TEST(LispSaveMessages, EveryFailureHasAnAsciiSentence)
{
    // Walks the failures by number, so a code added between Folder and RollbackFailed is covered
    // without touching the test. None lies outside the loop because its text must be empty.
    for (int e = int(base::SaveError::Folder); e <= int(base::SaveError::RollbackFailed); e++) {
        const std::string text = LISP_SaveErrorText(base::SaveError(e), EIO);
        EXPECT_FALSE(text.empty()) << e;
        EXPECT_TRUE(ascii(text)) << text;
    }
    EXPECT_EQ(LISP_SaveErrorText(base::SaveError::None, 0), "");
    EXPECT_EQ(LISP_SaveErrorText(base::SaveError::Journal, ENOSPC),
              "Puvodni obsah souboru nelze zalohovat (na disku neni dost mista), soubor zustal beze zmeny!");
    // ENOSPC has a wording of its own above, while EIO ends in the system's text; calling strerror
    // here too keeps the expectation independent of the platform's wording.
    EXPECT_EQ(LISP_SaveErrorText(base::SaveError::Io, EIO), std::string("Chyba zapisu: ") + strerror(EIO));
    EXPECT_EQ(LISP_SaveWarningText(base::SaveWarning::None, 0), "");
    EXPECT_EQ(LISP_SaveWarningText(base::SaveWarning::FolderNotSynced, ENOSPC),
              "Soubor je ulozen, ale jeho slozku se nepodarilo zapsat na disk (na disku neni dost mista)!");
}

TEST(LispSaveMessages, EveryReportOfAKilledSaveHasAnAsciiSentence)
{
    using K = base::JournalReport;
    for (int k = K::Restored; k <= K::FolderUnusable; k++) {
        const std::string text = LISP_InterruptedSaveText({K::Kind(k), "/home/a/t.txt", "/home/a/j.kept", EIO});
        EXPECT_TRUE(ascii(text)) << text;
        // The order of the kinds matters: those up to Changed must name the saved file, the later
        // ones the kept copy. A kind inserted on the wrong side of Changed fails here.
        EXPECT_NE(text.find(k <= K::Changed ? "'/home/a/t.txt'" : "'/home/a/j.kept'"), std::string::npos) << text;
    }
    EXPECT_EQ(LISP_InterruptedSaveText({K::Restored, "/a/t", "/j/x.journal", 0}),
              "Ukladani souboru '/a/t' bylo preruseno; soubor ma zpet svuj puvodni obsah.");
}

} // namespace
