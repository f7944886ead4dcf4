// interruptedsaves.cpp - the start-up clean-up after killed saves and what it tells the user.
#include "lisp/interruptedsaves.h"

#include "lisp/savejournal.h"
#include "lisp/savepending.h"

#include <cstring>

namespace {

// Finishes saves that were cut short and words the outcome for the user.
// LISP_FinishInterruptedSaves rolls back the journals, has lineOf turn each report into one Czech
// line, and then has leftover temporaries removed. The ascii flag chooses between two spellings of
// the fixed wording; paths and system error texts go in unchanged either way.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

// Each wording exists twice, so a change to one spelling needs the same change in the other.
std::string lineOf(const LISP_JournalReport& r, bool ascii)
{
    using K = LISP_JournalReport;
    const std::string file = quoted(r.target), journal = quoted(r.journal);
    const std::string cut = ascii ? "Ukladani souboru " + file + " bylo preruseno"
                                  : "Ukládání souboru " + file + " bylo přerušeno";
    // Brings its own semicolon and full stop, so the Deleted, Replaced and Changed texts placed
    // before it must end without punctuation.
    const std::string keptIn = ascii ? "; jeho puvodni obsah zustal v " + journal + "."
                                     : "; jeho původní obsah zůstal v " + journal + ".";
    switch (r.kind) {
    case K::Restored:
        return cut + (ascii ? "; soubor ma zpet svuj puvodni obsah." : "; soubor má zpět svůj původní obsah.");
    case K::Deleted:
        return cut + (ascii ? " a soubor uz neexistuje" : " a soubor už neexistuje") + keptIn;
    case K::Replaced:
        return cut + (ascii ? " a na jeho miste je jiny soubor" : " a na jeho místě je jiný soubor") + keptIn;
    case K::Changed:
        return cut + (ascii ? " a soubor se od te doby zmenil" : " a soubor se od té doby změnil") + keptIn;
    case K::Damaged:
        return ascii ? "Zaloha preruseneho ukladani " + journal + " je poskozena; zustala, jak byla."
                     : "Záloha přerušeného ukládání " + journal + " je poškozená; zůstala, jak byla.";
    case K::Failed:
        // With no target known, the line can name only the journal, as unreadable; otherwise it
        // names the file that could not be restored.
        if (r.target.empty())
            return (ascii ? "Zalohu preruseneho ukladani " + journal + " nelze precist ("
                          : "Zálohu přerušeného ukládání " + journal + " nelze přečíst (") +
                   strerror(r.sysError) +
                   (ascii ? "); zustala a pouzije se pri pristim spusteni." : "); zůstala a použije se při příštím spuštění.");
        return (ascii ? "Soubor " + file + " se po prerusenem ukladani nepodarilo obnovit ("
                      : "Soubor " + file + " se po přerušeném ukládání nepodařilo obnovit (") +
               strerror(r.sysError) +
               (ascii ? "); zaloha " + journal + " zustala a pouzije se pri pristim spusteni."
                      : "); záloha " + journal + " zůstala a použije se při příštím spuštění.");
    case K::Foreign:
        return ascii ? "Soubor " + journal + " ve slozce zaloh nepatri uzivateli; zustal, jak byl."
                     : "Soubor " + journal + " ve složce záloh nepatří uživateli; zůstal, jak byl.";
    case K::FolderUnusable:
        // Here r.journal holds the folder's path. A zero sysError ends the sentence after the
        // bracket; any other value adds a colon and the system's text.
        return (ascii ? "Slozku zaloh preruseneho ukladani " + journal +
                            " nelze pouzit (musi patrit uzivateli a byt pristupna jen jemu)"
                      : "Složku záloh přerušeného ukládání " + journal +
                            " nelze použít (musí patřit uživateli a být přístupná jen jemu)") +
               (r.sysError ? std::string(": ") + strerror(r.sysError) + "." : std::string("."));
    }
    // A kind without a case above ends here as an empty string, which the caller would still add
    // as a line.
    return {};
}

} // namespace

std::vector<std::string> LISP_FinishInterruptedSaves(bool ascii)
{
    std::vector<std::string> lines;
    for (const LISP_JournalReport& r : LISP_RollBackJournals())
        lines.push_back(lineOf(r, ascii));
    // Runs even when there were no reports, and adds nothing to the lines.
    LISP_RemoveTemporariesOfKilledSaves();
    return lines;
}
