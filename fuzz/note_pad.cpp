// Note files made of the input: a text list file opened in the note pad
// and saved again, and a portfolio's note-pad file (".TWN") read and saved
// as the portfolio window does. What is saved must read back as it was.

#include "program_state.h"

#include <shell/frmNotePad.h>
#include <portfolio/PortfolioStore.h>

TQ_FUZZ_TARGET(note_pad)
{
    tqfuzz::freshProgramState();
    const std::span<const uint8_t> file(data, size);

    const std::string list = tqfuzz::writeScratch("QuickView/Blue Chips.QCV", file);
    if (const auto text = NotePadFunctions::ReadNoteFile(list)) {
        tqfuzz::check(!text->contains('\r'), "the editor's lines break at single characters");
        tqfuzz::check(NotePadFunctions::SaveNoteFile(list, *text).empty(), "a note file is saved");
        const auto again = NotePadFunctions::ReadNoteFile(list);
        tqfuzz::check(again && *again == *text + '\n', "a saved note file reads as it was, one line break added");
    }

    const std::string note = tqfuzz::writeScratch("Portfolios/MYSHARES.TWN", file);
    const std::string text = PortfolioStore::ReadNotePad(note);
    tqfuzz::check(PortfolioStore::SaveNotePad(note, text) || text.empty(), "a portfolio's note is saved");
    tqfuzz::check(PortfolioStore::ReadNotePad(note) == text, "a saved portfolio note reads as it was");
    return 0;
}
