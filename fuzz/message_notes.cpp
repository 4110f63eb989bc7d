// The data service's message note "TQMsg.ini" as the import reads it
// before it shows it: the whole input is the file.

#include "data_manager.h"

#include <datamanager/ServiceImport.h>

TQ_FUZZ_TARGET(message_notes)
{
    tqfuzz::freshDataManager();
    const std::string path = tqfuzz::writeScratch("Import/TQMsg.ini", {reinterpret_cast<const char*>(data), size});
    const ServiceImport::NoteReading reading = ServiceImport::ReadMessageNote(path);
    tqfuzz::check(reading.error.empty() || !reading.note, "a refused note is not shown");
    tqfuzz::check(!reading.note || reading.note->Text.size() <= size * 3 + 2, "a note shows no more than its file holds");
    return 0;
}
