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
    case ENOSPC:
    case EDQUOT:
        return "na disku neni dost mista";
    case EFBIG:
        return "soubor prekrocil povolenou velikost";
    case EROFS:
        return "souborovy system je jen pro cteni";
    default:
        return strerror(sysError);
    }
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

} // namespace

std::string LISP_SaveErrorText(base::SaveError error, int sysError)
{
    using E = base::SaveError;
    switch (error) {
    case E::None:
        return {};
    case E::Folder:
        return "Na miste souboru je slozka!";
    case E::NotRegular:
        return "Cil neni obycejny soubor (roura, zarizeni nebo soket)!";
    case E::ReadOnly:
        return "Soubor je jen pro cteni!";
    case E::NoFolder:
        return "Slozka souboru neexistuje!";
    case E::FolderDenied:
        return "Do slozky nelze zapisovat!";
    case E::NoSpace:
        return "Na disku neni dost mista!";
    case E::TooLarge:
        return "Soubor prekrocil povolenou velikost!";
    case E::ReadOnlyFs:
        return "Souborovy system je jen pro cteni!";
    case E::Io:
        return std::string("Chyba zapisu: ") + strerror(sysError);
    case E::LinkRefused:
        return "Cesta vede pres symbolicky odkaz ve sdilene slozce, ktery patri jinemu uzivateli; pres takovy odkaz "
               "se neuklada!";
    case E::JournalFolder:
        // The folder is not named: its path need not be ASCII.
        return std::string("Soubor je treba prepsat na miste, ale slozku pro zalohu jeho puvodniho obsahu nelze "
                           "pouzit") +
               (sysError ? " (" + reasonText(sysError) + ")!" : "!");
    case E::Journal:
        return "Puvodni obsah souboru nelze zalohovat (" + reasonText(sysError) + "), soubor zustal beze zmeny!";
    case E::Busy:
        return "Soubor prave prepisuje jiny program!";
    case E::RollbackFailed:
        return "Zapis se nezdaril (" + reasonText(sysError) +
               ") a puvodni obsah se nepodarilo vratit; zustal v zaloze a obnovi se pri pristim spusteni!";
    }
    return {};
}

std::string LISP_SaveWarningText(base::SaveWarning warning, int sysError)
{
    if (warning == base::SaveWarning::None)
        return {};
    return "Soubor je ulozen, ale jeho slozku se nepodarilo zapsat na disk (" + reasonText(sysError) + ")!";
}

std::string LISP_InterruptedSaveText(const base::JournalReport& r)
{
    using K = base::JournalReport;
    const std::string file = quoted(r.target), journal = quoted(r.journal);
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
        if (r.target.empty())
            return "Zalohu preruseneho ukladani " + journal + " nelze precist (" + strerror(r.sysError) +
                   "); zustala a pouzije se pri pristim spusteni.";
        return "Soubor " + file + " se po prerusenem ukladani nepodarilo obnovit (" + strerror(r.sysError) +
               "); zaloha " + journal + " zustala a pouzije se pri pristim spusteni.";
    case K::Foreign:
        return "Soubor " + journal + " ve slozce zaloh nepatri uzivateli; zustal, jak byl.";
    case K::FolderUnusable:
        return "Slozku zaloh preruseneho ukladani " + journal +
               " nelze pouzit (musi patrit uzivateli a byt pristupna jen jemu)" +
               (r.sysError ? std::string(": ") + strerror(r.sysError) + "." : std::string("."));
    }
    return {};
}

std::vector<std::string> LISP_FinishInterruptedSaves()
{
    std::vector<std::string> lines;
    for (const base::JournalReport& r : base::FinishInterruptedSaves())
        lines.push_back(LISP_InterruptedSaveText(r));
    return lines;
}
