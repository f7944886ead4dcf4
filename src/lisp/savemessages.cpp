// SPDX-License-Identifier: GPL-3.0-or-later
// savemessages.cpp - the save path's codes in the interpreter's plain ASCII sentences.
#include "lisp/savemessages.h"

#include "base/interruptedsaves.h"

#include <cerrno>
#include <cstring>

namespace {

// The reason inside a longer sentence: lower case, no full stop.
std::string reasonText(int sysError)
{
    switch (sysError) {
    // A full disk and a used-up quota mean the same to the user, so both give one sentence.
    case ENOSPC:
    case EDQUOT:
        return "na disku neni dost mista";
    case EFBIG:
        return "soubor prekrocil povolenou velikost";
    case EROFS:
        return "souborovy system je jen pro cteni";
    // Other codes get the system's own wording. There is no case for 0, so a caller that may have
    // no system error tests for that first, as the JournalFolder case below does.
    default:
        return strerror(sysError);
    }
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

} // namespace

// Only Io, JournalFolder, Journal and RollbackFailed read sysError; the other cases ignore it.
std::string LISP_SaveErrorText(base::SaveError error, int sysError)
{
    using E = base::SaveError;
    // Fixed sentences are picked here and copied once at the end, so that each lies whole in the
    // program's data, where the package's spelling check reads them.
    const char* text = "";
    switch (error) {
    case E::None:
        return {};
    case E::Folder:
        text = "Na miste souboru je slozka!";
        break;
    case E::NotRegular:
        text = "Cil neni obycejny soubor (roura, zarizeni nebo soket)!";
        break;
    case E::ReadOnly:
        text = "Soubor je jen pro cteni!";
        break;
    case E::NoFolder:
        text = "Slozka souboru neexistuje!";
        break;
    case E::FolderDenied:
        text = "Do slozky nelze zapisovat!";
        break;
    // NoSpace, TooLarge and ReadOnlyFs say as whole sentences what reasonText says inside one, so
    // a change of wording has to be made in both places.
    case E::NoSpace:
        text = "Na disku neni dost mista!";
        break;
    case E::TooLarge:
        text = "Soubor prekrocil povolenou velikost!";
        break;
    case E::ReadOnlyFs:
        text = "Souborovy system je jen pro cteni!";
        break;
    case E::Io:
        // This takes strerror directly, so ENOSPC arriving with Io shows the system's text and not
        // the wording of reasonText.
        return std::string("Chyba zapisu: ") + strerror(sysError);
    case E::LinkRefused:
        text = "Cesta vede pres symbolicky odkaz ve sdilene slozce, ktery patri jinemu uzivateli; pres takovy odkaz "
               "se neuklada!";
        break;
    // A sysError of 0 leaves the bracket out: with EROFS the sentence ends "pouzit (souborovy
    // system je jen pro cteni)!", with 0 just "pouzit!".
    case E::JournalFolder:
        // The folder is not named: its path need not be ASCII.
        return std::string("Soubor je treba prepsat na miste, ale slozku pro zalohu jeho puvodniho obsahu nelze "
                           "pouzit") +
               (sysError ? " (" + reasonText(sysError) + ")!" : "!");
    case E::Journal:
        return "Puvodni obsah souboru nelze zalohovat (" + reasonText(sysError) + "), soubor zustal beze zmeny!";
    case E::Busy:
        text = "Soubor prave prepisuje jiny program!";
        break;
    // The restore promised for the next start depends on LISP_FinishInterruptedSaves being run
    // then.
    case E::RollbackFailed:
        return "Zapis se nezdaril (" + reasonText(sysError) +
               ") a puvodni obsah se nepodarilo vratit; zustal v zaloze a obnovi se pri pristim spusteni!";
    }
    // A value that matches no case also ends here and gives an empty string.
    return text;
}

std::string LISP_SaveWarningText(base::SaveWarning warning, int sysError)
{
    // Every value but None gets the folder sentence, so a new kind of warning needs a branch of
    // its own.
    if (warning == base::SaveWarning::None)
        return {};
    return "Soubor je ulozen, ale jeho slozku se nepodarilo zapsat na disk (" + reasonText(sysError) + ")!";
}

std::string LISP_InterruptedSaveText(const base::JournalReport& r)
{
    using K = base::JournalReport;
    const std::string file = quoted(r.target), journal = quoted(r.journal);
    // cut stays open so that each case can continue it, and keptIn brings the closing full stop.
    // Deleted with target a and journal j gives "Ukladani souboru 'a' bylo preruseno a soubor uz
    // neexistuje; jeho puvodni obsah zustal v 'j'."
    const std::string cut = "Ukladani souboru " + file + " bylo preruseno";
    const std::string keptIn = "; jeho puvodni obsah zustal v " + journal + ".";
    switch (r.kind) {
    case K::Restored:
        return cut + "; soubor ma zpet svuj puvodni obsah.";
    case K::Deleted:
        return cut + " a soubor uz neexistuje" + keptIn;
    case K::Replaced:
        return cut + " a na jeho miste je jiny soubor" + keptIn;
    case K::Changed:
        return cut + " a soubor se od te doby zmenil" + keptIn;
    case K::Damaged:
        return "Zaloha preruseneho ukladani " + journal + " je poskozena; zustala, jak byla.";
    case K::Failed:
        // Without a target there is no file to name, so the sentence speaks of the unreadable
        // journal alone.
        if (r.target.empty())
            return "Zalohu preruseneho ukladani " + journal + " nelze precist (" + strerror(r.sysError) +
                   "); zustala a pouzije se pri pristim spusteni.";
        return "Soubor " + file + " se po prerusenem ukladani nepodarilo obnovit (" + strerror(r.sysError) +
               "); zaloha " + journal + " zustala a pouzije se pri pristim spusteni.";
    case K::Foreign:
        return "Soubor " + journal + " ve slozce zaloh nepatri uzivateli; zustal, jak byl.";
    // Here r.journal holds the path of the journal folder, not of one journal.
    case K::FolderUnusable:
        return "Slozku zaloh preruseneho ukladani " + journal +
               " nelze pouzit (musi patrit uzivateli a byt pristupna jen jemu)" +
               (r.sysError ? std::string(": ") + strerror(r.sysError) + "." : std::string("."));
    }
    // A kind without a case gives "", which LISP_FinishInterruptedSaves would still add as an
    // empty line.
    return {};
}

std::vector<std::string> LISP_FinishInterruptedSaves()
{
    std::vector<std::string> lines;
    // One line per report, in the order the reports come; no reports give an empty vector.
    for (const base::JournalReport& r : base::FinishInterruptedSaves())
        lines.push_back(LISP_InterruptedSaveText(r));
    return lines;
}
