// SPDX-License-Identifier: GPL-3.0-or-later
// The save path's codes as the sentences the editor shows.
#include "savemessages.h"

#include "base/interruptedsaves.h"

#include <cerrno>
#include <cstring>

namespace {

// The reason inside a longer sentence: lower case, no full stop.
std::string reasonText(int sysError)
{
    // A full disk and an exhausted quota are one thing to the user, so ENOSPC and EDQUOT share a
    // text. Any code not listed gets strerror's wording.
    switch (sysError) {
    case ENOSPC:
    case EDQUOT: return "na disku není dost místa";
    case EFBIG: return "soubor překročil povolenou velikost";
    case EROFS: return "souborový systém je jen pro čtení";
    default: return strerror(sysError);
    }
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

} // namespace

// sysError enters the sentence only for Io, JournalFolder, Journal and RollbackFailed. For the
// other errors it is ignored, so a caller that has no system code can pass 0, as readErrorText in
// textfile.cpp does for NotRegular.
std::string SaveErrorText(base::SaveError error, int sysError)
{
    using E = base::SaveError;
    const std::string journal = quoted(base::JournalFolder());
    // Fixed sentences are picked here and copied once at the end, so that each lies whole in the
    // program's data, where the package's spelling check reads them.
    const char* text = "";
    // Cases whose sentence is put together from sysError or the journal folder return at once; the
    // fixed ones set text and break. A value that matches no case leaves text empty, so the caller
    // gets an empty string.
    switch (error) {
    case E::None: return {};
    case E::Folder: text = "Na místě souboru je složka."; break;
    case E::NotRegular: text = "Cíl není obyčejný soubor (je to roura, zařízení nebo soket)."; break;
    case E::ReadOnly: text = "Soubor je jen pro čtení."; break;
    case E::NoFolder: text = "Složka souboru neexistuje."; break;
    case E::FolderDenied: text = "Do složky nelze zapisovat."; break;
    case E::NoSpace: text = "Na disku není dost místa."; break;
    case E::TooLarge: text = "Soubor překročil povolenou velikost."; break;
    case E::ReadOnlyFs: text = "Souborový systém je jen pro čtení."; break;
    case E::Io: return std::string("Chyba zápisu: ") + strerror(sysError);
    case E::LinkRefused:
        text = "Cesta vede přes symbolický odkaz ve sdílené složce, který patří jinému uživateli; přes takový odkaz "
               "se neukládá.";
        break;
    // The reason is added only for a nonzero sysError, because strerror(0) would describe success.
    // With EROFS the sentence ends in ": souborový systém je jen pro čtení.", with 0 just in a
    // full stop.
    case E::JournalFolder:
        return "Soubor je třeba přepsat na místě, ale složku " + journal +
               " pro zálohu jeho původního obsahu nelze použít (musí patřit uživateli a být přístupná jen jemu)" +
               (sysError ? ": " + reasonText(sysError) + "." : ".");
    case E::Journal:
        return "Původní obsah souboru nelze zálohovat do " + journal + " (" + reasonText(sysError) +
               "); soubor zůstal beze změny.";
    case E::Busy: text = "Soubor právě přepisuje jiný program."; break;
    // The sentence promises that the old content comes back at the next start, which holds only as
    // long as FinishInterruptedSaves is run there.
    case E::RollbackFailed:
        return "Zápis se nezdařil (" + reasonText(sysError) +
               ") a původní obsah se nepodařilo vrátit; zůstal v záloze ve složce " + journal +
               " a obnoví se při příštím spuštění.";
    }
    return text;
}

// Every warning other than None gets the sentence about the folder, so a new SaveWarning value
// needs its own branch here.
std::string SaveWarningText(base::SaveWarning warning, int sysError)
{
    if (warning == base::SaveWarning::None)
        return {};
    return "Soubor je uložen, ale jeho složku se nepodařilo zapsat na disk (" + reasonText(sysError) + ").";
}

std::string InterruptedSaveText(const base::JournalReport& r)
{
    using K = base::JournalReport;
    const std::string file = quoted(r.target), journal = quoted(r.journal);
    // cut opens the sentence and keptIn closes it, with the case's own words between them. For
    // Deleted and the target /a/b this gives "Ukládání souboru '/a/b' bylo přerušeno a soubor už
    // neexistuje; jeho původní obsah zůstal v ...".
    const std::string cut = "Ukládání souboru " + file + " bylo přerušeno";
    const std::string keptIn = "; jeho původní obsah zůstal v " + journal + ".";
    switch (r.kind) {
    case K::Restored: return cut + "; soubor má zpět svůj původní obsah.";
    case K::Deleted: return cut + " a soubor už neexistuje" + keptIn;
    case K::Replaced: return cut + " a na jeho místě je jiný soubor" + keptIn;
    case K::Changed: return cut + " a soubor se od té doby změnil" + keptIn;
    case K::Damaged: return "Záloha přerušeného ukládání " + journal + " je poškozená; zůstala, jak byla.";
    case K::Failed:
        // The test is on r.target, not on file, since quoting makes even an empty target two
        // characters long. Without a target there is no file to name, so the sentence speaks of
        // the journal alone.
        if (r.target.empty())
            return "Zálohu přerušeného ukládání " + journal + " nelze přečíst (" + strerror(r.sysError) +
                   "); zůstala a použije se při příštím spuštění.";
        return "Soubor " + file + " se po přerušeném ukládání nepodařilo obnovit (" + strerror(r.sysError) +
               "); záloha " + journal + " zůstala a použije se při příštím spuštění.";
    case K::Foreign: return "Soubor " + journal + " ve složce záloh nepatří uživateli; zůstal, jak byl.";
    // Here r.journal is worded as the folder itself, not as one backup in it. As in SaveErrorText,
    // a zero sysError leaves the reason out.
    case K::FolderUnusable:
        return "Složku záloh přerušeného ukládání " + journal +
               " nelze použít (musí patřit uživateli a být přístupná jen jemu)" +
               (r.sysError ? std::string(": ") + strerror(r.sysError) + "." : std::string("."));
    }
    return {};
}

std::vector<std::string> FinishInterruptedSaves()
{
    std::vector<std::string> lines;
    // The base:: qualifier matters: this function has the same name as the one that does the
    // recovery. Its reports become lines one for one, in the same order.
    for (const base::JournalReport& r : base::FinishInterruptedSaves())
        lines.push_back(InterruptedSaveText(r));
    return lines;
}
