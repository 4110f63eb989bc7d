// A damaged database file: the input's first byte picks which database of
// the install the rest of it stands for, and the program opens it as the
// window that uses it does. A file that cannot be read gives that window's
// message (the look-ups that answer without one say nothing); nothing may
// crash, hang or read past what the file holds.

#include "program_state.h"

#include <watch/AlarmStore.h>

#include <calculators/OptionTreeStore.h>

#include <common/DataBaseDef.h>

#include <platform/msgbox.h>

#include <array>
#include <string>

namespace {

class CountingMessages : public platform::SilentMessageHandler {
public:
    int show(const std::string& text, int style, const std::string& title) override
    {
        ++shown;
        return platform::SilentMessageHandler::show(text, style, title);
    }
    int shown = 0;
};

struct Installed {
    const char* file;
    bool saysWhy; // a failure to open it shows the window's message
};

} // namespace

TQ_FUZZ_TARGET(database_files)
{
    static const std::array<Installed, 10> databases = {{
        {"Common/TQAlarm.mdb", false},
        {"Common/Fundamental.MDB", true},
        {"Common/TQDividend.MDB", true},
        {"Common/TQ-Scans.MDB", true},
        {"Common/FUZZ.AIS", true},
        {"Common/QCards.mdb", false},
        {"Common/Optimisation.mdb", false},
        {"Common/OptTree.mdb", true},
        {"Portfolios/FUZZ.TWP", true},
        {"Portfolios/PortfolioNotes.mdb", false},
    }};
    tqfuzz::Input input(data, size);
    const std::size_t which = input.take<uint8_t>() % databases.size();
    tqfuzz::freshProgramState().TodaySerial = 46005;
    auto& shared = DataBaseDef::sharedDatabases();
    shared = DataBaseDef::SharedDatabases{};
    const std::string path = tqfuzz::writeScratch(databases[which].file, input.rest());

    CountingMessages messages;
    platform::ScopedMessageHandler scoped(&messages);
    bool opened = true;
    switch (which) {
    case 0:
        if (DataBaseDef::OpenAlarmDatabase())
            (void)Alarms::ListAlarms();
        break;
    case 1:
        (void)DataBaseDef::OpenFundamentalDatabase(0);
        opened = shared.FundamentalDatabase.isOpen();
        break;
    case 2:
        (void)DataBaseDef::OpenDividendDatabase();
        opened = shared.DividendDatabase.isOpen();
        break;
    case 3:
        (void)DataBaseDef::OpenScansDatabase();
        opened = shared.ScansDatabase.isOpen();
        break;
    case 4:
        (void)DataBaseDef::OpenAddOnScanFile(path);
        opened = shared.AddOnScanDatabase.isOpen();
        break;
    case 5: {
        std::string name, abbreviation, daily, weekly, monthly;
        (void)DataBaseDef::GetIndicatorCueCard(1, name, abbreviation, daily, weekly, monthly);
        break;
    }
    case 6:
        (void)DataBaseDef::OpenOptimisationDatabase();
        break;
    case 7:
        opened = DataBaseDef::OpenOptionTreeDatabase();
        if (opened)
            (void)OptionTreeStore::ReadSeries(shared.OptionTreeDatabase, OptionTreeStore::EditorSelection("", 0));
        break;
    case 8: {
        std::string order;
        opened = DataBaseDef::OpenPortfolioDatabase(path, order);
        break;
    }
    default: {
        std::string notes;
        (void)DataBaseDef::AccessPortfolioNote("BHP", "ASX", notes, 0);
        break;
    }
    }
    // A file that did not even open must have said why.
    if (databases[which].saysWhy && !opened)
        tqfuzz::check(messages.shown >= 1, "a database that cannot be read gives its window's message");
    shared = DataBaseDef::SharedDatabases{};
    return 0;
}
