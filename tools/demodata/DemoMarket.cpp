#include "DemoMarket.h"

#include <tqprocessdata/tqprocessdata.h>

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <vector>

namespace demodata {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The data-folder list the data manager writes when it finds none.
constexpr const char* kDataFolderList = "%\\data\\asx,ASX,Australian Stocks\r\n"
                                        "%\\data\\usa,US,American Stock Ex's\r\n"
                                        "%\\data\\forex,FX,Foreign Exchange\r\n"
                                        "%\\data\\opt,OPT,Australian Options\r\n"
                                        "%\\data\\TIC,TIC,Halverns Data\r\n";
// Data code 1 is the share market, 4 the options; prices come in cents.
constexpr const char* kConversionTable = "1,ASX,0,100\r\n4,OPT,0,100\r\n";
constexpr const char* kDataDirIni = "[Data Folders]\r\nFolder1=ASX,0,100\r\nFolder4=OPT,0,100\r\n";

class NormalSource {
public:
    explicit NormalSource(uint64_t seed)
        : m_random(seed)
    {
    }
    double uniform() { return m_random.next(); }
    double uniform(double low, double high) { return low + (high - low) * m_random.next(); }
    int whole(int low, int high) { return m_random.nextInt(low, high); }
    // Box-Muller; the first uniform is kept off 0 so the logarithm is finite.
    double normal()
    {
        double u = 1.0 - m_random.next();
        double v = m_random.next();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * kPi * v);
    }

private:
    platform::Random m_random;
};

struct Instrument {
    std::string code;
    int dataCode = 1;
    double price = 0; // cents
    double drift = 0;
    double sigma = 0;
    double volume = 0;
    int firstDay = 0; // index into the trading days
    int lastDay = 0;
    double pauseChance = 0; // of a day without trading
};

std::string compactDate(int32_t serial) { return tqdates::justDateText(serial); }

bool isHoliday(int32_t serial)
{
    auto monthDay = compactDate(serial).substr(4);
    return monthDay == "1225" || monthDay == "1226" || monthDay == "0101";
}

// The weekdays of the period, holidays left out (no price file comes then).
std::vector<int32_t> tradingDays(int32_t lastDay, int years)
{
    std::vector<int32_t> days;
    int32_t first = lastDay - years * 365;
    for (int32_t day = lastDay; day > first; day = DECDATE(day))
        if (!isHoliday(day))
            days.push_back(day);
    std::reverse(days.begin(), days.end());
    return days;
}

std::string randomCode(NormalSource& random, int length, std::set<std::string>& used)
{
    for (;;) {
        std::string code;
        for (int i = 0; i < length; ++i)
            code += static_cast<char>('A' + random.whole(0, 25));
        // Device names would make files named with a "!"; the demo keeps
        // plain names.
        if (code != "CON" && code != "PRN" && code != "AUX" && code != "NUL" && used.insert(code).second)
            return code;
    }
}

std::vector<Instrument> makeInstruments(NormalSource& random, const DemoSize& size, int dayCount)
{
    std::vector<Instrument> instruments;
    std::set<std::string> used = {"BHP", kIndexCode};
    auto share = [&](std::string code, int dataCode) {
        Instrument i;
        i.code = std::move(code);
        i.dataCode = dataCode;
        i.price = std::exp(random.uniform(std::log(20.0), std::log(8000.0)));
        i.drift = random.uniform(-0.0002, 0.0006);
        i.sigma = random.uniform(0.008, 0.03);
        i.volume = std::exp(random.uniform(std::log(2e4), std::log(5e6)));
        i.lastDay = dayCount - 1;
        i.pauseChance = 0.02;
        double fate = random.uniform();
        if (fate < 0.10)
            i.firstDay = random.whole(1, dayCount / 2); // listed during the period
        else if (fate < 0.15)
            i.lastDay = random.whole(dayCount / 2, dayCount - 2); // stopped trading
        return i;
    };

    Instrument leader = share("BHP", 1);
    leader.firstDay = 0;
    leader.lastDay = dayCount - 1;
    leader.pauseChance = 0; // it stands for the market's last trading day
    leader.price = 2500;
    instruments.push_back(leader);
    for (int n = 1; n < size.shares; ++n)
        instruments.push_back(share(randomCode(random, 3, used), 1));
    for (int n = 0; n < size.longCodes; ++n)
        instruments.push_back(share(randomCode(random, 4, used), 1));
    for (int n = 0; n < size.options; ++n) {
        auto option = share(randomCode(random, 3, used) + "ZZ" + std::to_string(n % 10), 4);
        option.price = random.uniform(5, 300);
        option.sigma = random.uniform(0.03, 0.06);
        option.drift = 0;
        option.volume /= 20;
        instruments.push_back(option);
    }
    return instruments;
}

long cents(double price) { return std::max(1L, std::lround(price)); }

// One line of the day's price file for the instrument, its price moved on
// by one step of the walk.
std::string nextLine(Instrument& i, NormalSource& random, const std::string& date)
{
    double previous = i.price;
    i.price = std::max(1.0, previous * std::exp(i.drift + i.sigma * random.normal()));
    double open = previous * std::exp(i.sigma * 0.3 * random.normal());
    double high = std::max(open, i.price) * std::exp(std::abs(i.sigma * 0.5 * random.normal()));
    double low = std::min(open, i.price) * std::exp(-std::abs(i.sigma * 0.5 * random.normal()));
    long volume = std::lround(i.volume * std::exp(0.5 * random.normal()));
    long openInterest = i.dataCode == 4 ? std::lround(i.volume * 3) : 0;
    return std::to_string(i.dataCode) + "," + i.code + "," + date + "," + std::to_string(cents(open)) + ","
        + std::to_string(cents(high)) + "," + std::to_string(cents(low)) + "," + std::to_string(cents(i.price)) + "," + std::to_string(volume) + "," + std::to_string(openInterest)
        + "\r\n";
}

// Every message the library shows while the market is built is a fault of
// the build: collected, answered with the default button, reported at the
// end.
class CollectedMessages : public platform::MessageHandler {
public:
    int show(const std::string& text, int style, const std::string& title) override
    {
        m_messages.push_back(title + ": " + text);
        return platform::msgDefaultResult(style);
    }
    void beep() override {}
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    const std::vector<std::string>& messages() const { return m_messages; }

private:
    std::vector<std::string> m_messages;
};

bool writeSettings(const std::string& folder)
{
    for (const char* sub : {"data/asx", "data/usa", "data/forex", "data/opt", "data/TIC", "Common", "Active",
                            "QuickView", "WorkSpace", "Selections", "Portfolios", "ASCII", "Temp/DemoPrices"})
        if (!platform::paths::createFolders(platform::paths::join(folder, sub)))
            return false;
    auto ini = platform::paths::join(folder, "TQ-Tarnwick.INI");
    return platform::writeFileAtomic(platform::paths::join(folder, "datadir.au"), kDataFolderList)
        && platform::writeFileAtomic(platform::paths::join(folder, "ActiveDir.au"), "%\\Active,ACT,Active Charts\r\n")
        && platform::writeFileAtomic(platform::paths::join(folder, "DataDir.INI"), kDataDirIni)
        && platform::writeFileAtomic(platform::paths::join(folder, "Common/TQConv.dat"), kConversionTable)
        && platform::ini::writeString(ini, "General", "Default Market", "ASX")
        && platform::ini::writeString(ini, "General", "Default Data Extn", "EOD")
        // The demo market is the historical data: TQ-Tarnwick's first start
        // need not offer to install any.
        && platform::ini::writeString(ini, "General", "RunInstallSet", "1")
        && platform::ini::writeString(ini, "Path", "Path Data", "%\\data\\asx")
        && platform::ini::writeString(ini, "Path", "Path Options", "%\\data\\opt")
        && platform::ini::writeString(ini, "Path", "Path Active", "%\\Active");
}

// The day's price file stands for a download: it is imported once, right
// after it was written and checked, then deleted. It skips the flush to disk
// of a settings or data file, which would cost most of the build's time.
bool writeScratchFile(const std::string& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    return !out.fail();
}

DemoReport failed(std::string message)
{
    DemoReport report;
    report.message = std::move(message);
    return report;
}

// A historical data set as a data CD brings it, for the data manager's
// installation: the option files and LASTDATE.DAT naming the daily file of
// the last day the set covers.
bool writeHistoricalSet(const std::string& folder, int32_t lastDay)
{
    const auto source = platform::paths::join(folder, "data/opt");
    const auto set = platform::paths::join(folder, "HistoricalCD");
    if (!platform::paths::createFolders(set))
        return false;
    for (const auto& name : platform::paths::list(source, "*.EOD"))
        if (!platform::copyFile(platform::paths::join(source, name), platform::paths::join(set, name)))
            return false;
    return platform::writeFileAtomic(platform::paths::join(set, "LASTDATE.DAT"), compactDate(lastDay) + "\r\n");
}

} // namespace

int32_t previousWeekday(int32_t today) { return DECDATE(today); }

int32_t lastImportedDay(int32_t today, int deliveryDays)
{
    int32_t day = previousWeekday(today);
    for (int k = 0; k < deliveryDays; ++k)
        day = DECDATE(day);
    return day;
}

DemoReport buildDemoInstall(const std::string& folder, const DemoSize& size)
{
    if (platform::paths::exists(folder) && !platform::paths::list(folder, "*", platform::paths::ListKind::Both).empty())
        return failed("The folder " + folder + " is not empty; the demo market is only built into a new folder.");
    int weekday = WeekDay(size.lastDay);
    if (weekday == 1 || weekday == 7)
        return failed("The last trading day must be a weekday.");
    if (!writeSettings(folder))
        return failed("The folders and settings of " + folder + " could not be written.");

    CollectedMessages messages;
    platform::ScopedMessageHandler handler(&messages);
    if (TQDataVersion(folder.c_str(), nullptr, nullptr) != 4.0f)
        return failed("TQ-ProcessData could not load the tables of " + folder + ".");
    TQReadLatestPrice(0);

    NormalSource random(size.seed);
    auto days = tradingDays(size.lastDay, size.years);
    const std::size_t importedDays = days.size();
    for (int k = 0; k < size.deliveryDays; ++k)
        days.push_back(INCDATE(days.back()));
    auto instruments = makeInstruments(random, size, static_cast<int>(days.size()));
    Instrument* split = nullptr;
    if (size.deliveryDays > 0) {
        split = &instruments[1];
        split->firstDay = 0;
        split->lastDay = static_cast<int>(days.size()) - 1;
        split->pauseChance = 0;
    }
    // The share index, on a walk of its own so the shares' prices stay as
    // the seed makes them; the index-futures tools draw on its chart.
    Instrument index;
    index.code = kIndexCode;
    index.price = 480000;
    index.drift = 0.0002;
    index.sigma = 0.008;
    index.volume = 4e8;
    index.lastDay = static_cast<int>(days.size()) - 1;
    NormalSource indexRandom(size.seed + 1);
    auto priceFolder = platform::paths::join(folder, "Temp/DemoPrices");
    DemoReport report;
    for (std::size_t d = 0; d < days.size(); ++d) {
        auto date = compactDate(days[d]);
        if (split && d == importedDays) {
            // Two for one: half the price, twice the volume from here on.
            split->price /= 2;
            split->volume *= 2;
        }
        std::string text;
        int lines = 0;
        for (auto& instrument : instruments) {
            auto day = static_cast<int>(d);
            if (day < instrument.firstDay || day > instrument.lastDay)
                continue;
            bool edge = day == instrument.firstDay || day == instrument.lastDay;
            if (!edge && random.uniform() < instrument.pauseChance)
                continue;
            text += nextLine(instrument, random, date);
            ++lines;
        }
        text += nextLine(index, indexRandom, date);
        ++lines;
        if (d >= importedDays) {
            // The data service's delivery, left for the data manager.
            const auto delivered = platform::paths::join({folder, "ASCII", "TD" + date + ".CSV"});
            if (!platform::writeFileAtomic(delivered, text))
                return failed("The price file " + delivered + " could not be written.");
            continue;
        }
        auto file = platform::paths::join(priceFolder, date + ".TXT");
        if (!writeScratchFile(file, text))
            return failed("The price file " + file + " could not be written.");
        int32_t imported = TQProcessDataFile(file.c_str());
        if (imported != lines) {
            std::string why = "The import of " + file + " wrote " + std::to_string(imported) + " of "
                + std::to_string(lines) + " records.";
            for (const auto& message : messages.messages())
                why += "\n" + message;
            return failed(why);
        }
        platform::removeFile(file);
        ++report.days;
        report.lines += lines;
    }
    TQFinishImport(size.lastDay);
    platform::ini::writeString(platform::paths::join(folder, "TQ-Tarnwick.INI"), "RizuVorovod", "LastTDDate",
                               compactDate(size.lastDay));
    std::error_code ignored;
    std::filesystem::remove(priceFolder, ignored);

    if (!messages.messages().empty())
        return failed("The import showed: " + messages.messages().front());
    if (!writeHistoricalSet(folder, size.lastDay))
        return failed("The historical data set of " + folder + " could not be written.");
    if (split)
        report.splitCode = split->code;
    report.ok = true;
    report.message = "Built " + folder + ": " + std::to_string(instruments.size() + 1) + " instruments, "
        + std::to_string(report.days) + " trading days, " + std::to_string(report.lines) + " price lines.";
    return report;
}

} // namespace demodata
