// The continuation back test: the continuation mark of every bar from a
// lead-in on, each mark above the zone level counted against the close of
// the bar that followed.

#include <tools/AutoOverlays.h>
#include <tools/ContinuationMarks.h>

#include <chart/windows/frmDisplayScreen.h>

#include <common/MiscFunctions.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace tools {

namespace {

constexpr const char* kBackTestTitle = "Continuation Back Test";
constexpr const char* kBackTestChartMessage =
    "The continuation back test needs the whole chart, not zoomed, of more than 52 bars.";
constexpr const char* kBackTestNothingMessage =
    "No bar from the lead-in on had a continuation mark above the zone level: there is nothing to count.";

// The four questions of a run: prompt, title, offered answer, and the name
// a refused answer is given.
struct Question {
    const char* prompt;
    const char* title;
    const char* offered;
    const char* name;
};
constexpr Question kQuestions[] = {
    {"Enter the leadin period", "Continuation Leadin", "100", "leadin period"},
    {"Enter the statistics Zone Level", "Continuation Zones", "71", "Zone Level"},
    {"How many records in each test", "Records in Each Test", "70", "number of records in each test"},
    {"Method to calculate -1 = Dulo Method; 0 = Old", "Method", "-1", "method"},
};

// The answers read whole and rounded, blank or cancelled as 0. An answer
// that is no number is named and asks nothing more: "12abc" is no lead-in
// of 12.
std::optional<std::array<int16_t, std::size(kQuestions)>> askNumbers()
{
    std::array<int16_t, std::size(kQuestions)> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const Question& q = kQuestions[i];
        const auto answer =
            MiscFunctions::AnswerNumberOrRefuse(platform::InputBox(q.prompt, q.title, q.offered), q.name);
        if (!answer)
            return std::nullopt;
        numbers[i] = platform::toInt16(platform::roundHalfEven(*answer));
    }
    return numbers;
}

} // namespace

void ClampBackTestSettings(BackTestSettings& settings)
{
    settings.LeadIn = std::max<int16_t>(settings.LeadIn, 50);
    settings.ZoneLevel = std::max<int16_t>(settings.ZoneLevel, 50);
    settings.Records = std::max<int16_t>(settings.Records, 0);
}

BackTestCounts RunContinuationBackTest(chart::LayerDC* dc, const chart::ChartState& state,
                                       const BackTestSettings& settings)
{
    BackTestCounts counts;
    const chart::BarArray bars(state.PriceBars);
    const int last = state.barCount();
    for (int b = settings.LeadIn; b <= last; ++b) {
        // The Dulo method looks at the last `Records` bars (all with 0), the
        // old one pools the whole history.
        const int16_t method = settings.DuloMethod ? -1 : 0;
        const int16_t window = settings.Records < 1 ? int16_t(b) : settings.Records;
        int16_t direction = 0;
        const float value = ContinuationPercentage(bars, int16_t(b), direction, method, window);
        const ContinuationMark mark = MarkOf(value, direction, bars[std::size_t(b)], true);
        if (dc)
            DrawMark(*dc, bars, state.Header, int16_t(b), mark);
        if (value == 0 || !(std::fabs(value) > settings.ZoneLevel))
            continue;
        ++counts.Marks;
        // The last bar's mark has no bar after it to be tested against.
        if (b >= last)
            continue;
        const float now = bars[std::size_t(b)].Close;
        const float next = bars[std::size_t(b + 1)].Close;
        if (mark.ExpectedUp) {
            counts.LongSuccess += now < next ? 1 : 0;
            counts.LongFailure += now > next ? 1 : 0;
        } else {
            counts.ShortSuccess += now > next ? 1 : 0;
            counts.ShortFailure += now < next ? 1 : 0;
        }
    }
    return counts;
}

std::string BackTestReport(const BackTestCounts& c)
{
    const int successes = c.LongSuccess + c.ShortSuccess;
    const int failures = c.LongFailure + c.ShortFailure;
    const int total = successes + failures;
    const std::string percentage =
        total > 0 ? platform::formatNumber(double(successes) / double(total), "0.00%") : std::string("0.00%");
    return "Long Trade Success = " + std::to_string(c.LongSuccess) + "\r\nLong Trade Failure = " +
           std::to_string(c.LongFailure) + "\r\n\r\nShort Trade Success = " + std::to_string(c.ShortSuccess) +
           "\r\nShort Trade Failure = " + std::to_string(c.ShortFailure) + "\r\n\r\nTotal Success Trades = " +
           std::to_string(successes) + "\r\nTotal Failure Trades = " + std::to_string(failures) +
           "\r\nTotal Trades = " + std::to_string(total) + "\r\nSuccess Percentage = " + percentage;
}

void ContinuationBackTest(frmDisplayScreen& window)
{
    const auto answers = askNumbers();
    if (!answers)
        return;
    BackTestSettings settings;
    settings.LeadIn = (*answers)[0];
    settings.ZoneLevel = (*answers)[1];
    settings.Records = (*answers)[2];
    settings.DuloMethod = (*answers)[3] != 0;
    ClampBackTestSettings(settings);

    const chart::ChartState& s = window.state();
    const ChartHeader& h = s.Header;
    if (h.LoadedBars != h.LastVisibleBar || h.FirstVisibleBar != 1 || h.LoadedBars <= 52) {
        platform::MsgBox(kBackTestChartMessage, platform::MB_Information, kBackTestTitle);
        return;
    }
    chart::LayerDC dc = window.CreateNewMetaFile(chart::DisplayAreaId::Price, chart::LayerId::Arrows);
    const BackTestCounts counts = RunContinuationBackTest(dc.isNull() ? nullptr : &dc, s, settings);
    window.UpdateDisplayAreas(chart::DisplayAreaId::Price, chart::DisplayAreaId::Price, 0, 0);
    if (counts.LongSuccess + counts.LongFailure + counts.ShortSuccess + counts.ShortFailure == 0) {
        platform::MsgBox(kBackTestNothingMessage, platform::MB_Information, kBackTestTitle);
        return;
    }
    platform::MsgBox(BackTestReport(counts), platform::MB_OKOnly);
}

} // namespace tools
