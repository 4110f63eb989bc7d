/*
 * Builds the SPI fair-value gauge. It makes sure SPI minute data is loaded in the tick library and
 * reads the SPI price at the chosen moment, capped at 4pm. It then finds the matching XJO and S&P
 * end-of-day closes and shows the gauge with them. A symbol that was loaded before is reloaded at
 * every exit. The gauge handle in ticState lets ReleaseGaugeWindow close the previous gauge before
 * a new one is shown.
 */
#include <intraday/SPIReport.h>

#include <intraday/TICDataRoutines.h>

#include <chart/windows/DisplayScreens.h>

#include <common/DateFunctions.h>
#include <common/ProgramState.h>

#include <tqmain/tqmain.h>

#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <cmath>

namespace intraday {

namespace {

// 16:00 as a fraction of a day.
constexpr double kFourPM = 16.0 / 24.0;

PriceBar readRecord(const std::string& file, int32_t number)
{
    // The bar starts zeroed, so a Close of 0 is what callers take as a failed read.
    PriceBar bar{};
    ReadEODDataRecordByNumber(file.c_str(), number, &bar, -1);
    return bar;
}

int32_t weekdaysBetween(int32_t from, int32_t to)
{
    int32_t count = 0;
    for (int32_t d = from; d <= to; ++d) {
        // Example: days 5 to 11 hold seven days, and five of them are counted; both ends are
        // included.
        const int w = ((d % 7) + 7) % 7; // 0 Saturday, 1 Sunday
        if (w >= 2)
            ++count;
    }
    return count;
}

} // namespace

void ReleaseGaugeWindow()
{
    TICState& state = ticState();
    if (state.GaugeHandle != 0) {
        tickLibrary().ReleaseGauge();
        // Zeroing the handle makes a second call do nothing.
        state.GaugeHandle = 0;
    }
}

void CalculateSPIReport(double& dateTime)
{
    TICState& state = ticState();
    TickLibraryCalls& lib = tickLibrary();
    const auto& program = programState();
    if (state.TICFolder.empty())
        state.TICFolder = platform::paths::join({program.ProgramFolder, "Data", "TIC"});
    // Only the time of day of the last update is kept, capped at 4pm; it is added to the XJO date
    // below.
    double cut = chart::displayScreens().LastUpdateTime;
    cut -= std::floor(cut);
    if (cut > kFourPM)
        cut = kFourPM;

    std::string remembered;
    // A non-SPI symbol is remembered and the SPI file of the start-up year is loaded; restore
    // reloads that symbol at every return below.
    if (lib.GetTICSymbol().find("SPI") == std::string::npos) {
        remembered = lib.GetTICSymbol();
        double from = 0;
        // The year of the day the program started, as every other "today".
        const std::string spiFile = platform::paths::join(
            state.TICFolder, "FUT-SPI" + std::to_string(DateFunctions::SplitDate(program.TodaySerial).year) + ".MIN");
        lib.ReadMINDataFileByBlock(spiFile, from);
    }
    auto restore = [&] {
        if (remembered.empty())
            return;
        double from = 0;
        lib.ReadMINDataFileByBlock(platform::paths::join(state.TICFolder, remembered + ".MIN"), from);
    };
    if (lib.GetTICSymbol().find("SPI") == std::string::npos) {
        platform::MsgBox("No SPI data loaded or SPI data is invalid", platform::MB_Critical, "SPI Data Error");
        restore();
        return;
    }

    float o = 0, h = 0, l = 0, price = 0, v = 0, oi = 0;
    double t = dateTime;
    // A date-time that is not positive, or is NaN, is replaced by the latest record's; the
    // caller's dateTime is left unchanged.
    if (!(t > 0))
        lib.ReadMINDataByDateTime(-1.0, t, o, h, l, price, v, oi);
    // The record of the moment itself: the library's last record would
    // report another day for a chart of an earlier day.
    double asked = t > 0 ? t : -1.0;
    // A moment after 4pm is asked for at 4pm of its day.
    if (t - std::floor(t) > kFourPM + 1e-9)
        asked = std::floor(t) + kFourPM;
    double R = 0;
    lib.ReadMINDataByDateTime(asked, R, o, h, l, price, v, oi);

    const std::string folder = program.CurrentDataPath;
    const std::string xjoFile = platform::paths::join(folder, "XJO.EOD");
    const PriceBar lastXjo = readRecord(xjoFile, -1);
    const double H = lastXjo.Date + cut;
    // When the SPI moment lies before the XJO moment, q counts back by the weekdays between them,
    // both ends included, as -3 for a Monday moment and a Wednesday XJO date; otherwise q is -1.
    const int32_t m = R < H ? weekdaysBetween(DateFunctions::DayOf(R), DateFunctions::DayOf(H)) : 0;
    const int32_t q = m > 0 ? -m : -1;
    const PriceBar xjo = readRecord(xjoFile, q);
    if (xjo.Close == 0) {
        platform::MsgBox("File " + xjoFile + " does not exist or is corrupt.\r\n"
                         "Try loading the XJO chart directly. Then, re-select the SPI chart using\r\n"
                         "the TAB at the bottom of the screen and clicking the report button again.",
                         platform::MB_Critical, "File Error");
        restore();
        return;
    }
    const float X = xjo.Close;
    float ratio = 1;
    const std::string spFile = platform::paths::join(folder, "OS-S&P.EOD");
    const PriceBar sp = readRecord(spFile, q);
    if (sp.Close > 0)
        ratio = X / sp.Close;
    else
        platform::MsgBox("File " + spFile + " does not exist or is corrupt.\r\n"
                         "The XJO to S&P ratio is shown as 1.",
                         platform::MB_Critical, "File Error");

    // The gauge is shown only with a positive XJO close, SPI time and SPI price; any older gauge
    // is closed first.
    if (X > 0 && R > 0 && price > 0) {
        ReleaseGaugeWindow();
        // To the minute, and the close of trading at 16:00 rather than 16:01.
        const double day = std::floor(R);
        const double seconds = std::round((R - day) * 86400.0);
        int hh = static_cast<int>(seconds) / 3600;
        int nn = (static_cast<int>(seconds) % 3600) / 60;
        const int ss = static_cast<int>(seconds) % 60;
        // Example: 10:15:20 rounds up to 10:16, 15:59:30 carries to 16:00, and 16:00:30 becomes
        // 16:01 and then goes back to 16:00.
        if (ss > 0)
            ++nn;
        if (nn == 60) {
            nn = 0;
            ++hh;
        }
        if (hh == 16 && nn == 1)
            nn = 0;
        const double G = day + (hh * 60 + nn) / 1440.0;
        state.GaugeHandle = lib.DisplayGauge(price, X, G, ratio);
    }
    restore();
}

void SPIReportForChart(const std::string& loadedSymbol, double lastBarDate)
{
    // Only a symbol containing SPI2 uses the last bar's date; any other passes 0, which makes
    // CalculateSPIReport use the latest record.
    double t = loadedSymbol.find("SPI2") != std::string::npos ? lastBarDate : 0;
    CalculateSPIReport(t);
}

} // namespace intraday
