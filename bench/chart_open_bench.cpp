// Opening a chart with ten indicators, as the program opens one from a data
// file: the file's header read into the chart request, 500 or 1500 daily
// bars loaded (the demo's BHP.EOD, whose header carries the code as the
// company name, so the loader asks the fundamentals database for it), price
// and volume recorded, ten indicators set up, calculated and recorded
// (moving average, Bollinger bands, MACD, RSI, stochastic, ADX, ATR, CCI,
// OBV and the volume average), and every pane's layers played into a
// 1600 x 1000 image.
//
// Beside it, a plain program that does the same work once with none of the
// project's code: the company's name through SQLite, the header and the
// records in one read each, the ten indicators in plain loops over the
// factory settings' periods, and the bars, lines, volumes and axis labels
// painted into an image of the same size.
//
// LaterOpens: opened again and again in one process (the later opens of a
// session), the program and its twin in alternating pairs (paired.h).
// FirstOpen: each side opened in a fresh process, a child run per side and
// iteration, the sides alternating; the child does what the program's
// start-up does before a user can open a chart (its heap set up, its
// settings read, its fonts in use, what the first chart needs prepared once
// the main window is up), then opens the chart twice. Its time is the first
// open alone; its counters set it beside the plain twin's, beside the same
// process's second open, and give start-up plus the first open beside the
// twin's, so that work moved from the open into start-up shows.

#include "demo_install.h"
#include "paired.h"

#include <chart/state/ChartOperations.h>
#include <chart/state/ChartState.h>

#include <common/ChartRequest.h>
#include <common/DataBaseDef.h>
#include <common/DataFiles.h>
#include <common/ProgramState.h>

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsStore.h>

#include <platform/db/database.h>
#include <platform/memory.h>
#include <platform/paths.h>
#include <platform/qt/fonts.h>
#include <platform/qt/qtplatform.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const QSize kImage(1600, 1000);
constexpr const char* kChildFlag = "--open-once";

const benchfixture::DemoInstall& demoInstall()
{
    static const benchfixture::DemoInstall install = benchfixture::buildDemoInstall("chart-open-bench");
    return install;
}

std::string chartFile(const benchfixture::DemoInstall& install)
{
    return (fs::path(install.data) / "BHP.EOD").string();
}

// ---------------------------------------------------------------- the program

// The chart window around the operations, without a window: fixed pane
// sizes, nothing shown until the end.
class BenchSide : public chart::ChartWindowSide {
public:
    chart::DisplaySurfaces& surfaces() override { return m_surfaces; }
    void UpdateDisplayAreas(int, int, int, int) override {}
    void ClearDisplayAreas() override {}
    void setCaption(const std::string&) override {}

private:
    chart::FixedSurfaces m_surfaces{QSize(1600, 250)};
};

// A picture of the image's size, made as the chart window's picture boxes
// make theirs.
QImage chartPicture()
{
    return platform::qt::newPicture(kImage, QImage::Format_RGB32);
}

// Plays the price, indicator and volume panes stacked into the image, in
// the font the chart window's picture boxes play with.
void playPanes(const chart::ChartState& state, QImage& image)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    const std::array<QRect, 4> panes{QRect(0, 0, 1600, 500), QRect(0, 500, 1600, 250), QRect(0, 750, 1600, 1),
                                     QRect(0, 750, 1600, 250)};
    for (int area = 0; area <= chart::DisplayAreaId::Volume; ++area) {
        chart::PlayMapping mapping;
        mapping.Viewport = panes[std::size_t(area)];
        mapping.Font = chart::defaultChartFont();
        for (int layer = 0; layer < chart::kLayersPerArea; ++layer)
            if (!state.Layers.at(area, layer).empty())
                chart::PlayLayer(painter, state.Layers.at(area, layer), mapping);
    }
}

const std::vector<int16_t> kIndicators{6, 10, 7, 1, 2, 19, 37, 50, 28, 23};

// What the program has set by the time a user opens a chart: its install,
// its chart defaults and the style's indicators in their panes.
void programSettings(const benchfixture::DemoInstall& install, int bars)
{
    programState().ProgramFolder = install.folder;
    programState().CurrentMarketCode = "ASX";
    programState().DefaultBarCount = static_cast<int16_t>(bars);
    programState().DefaultPeriod = 1;
    programState().DefaultLoadMode = 1;
    settingsStore() = SettingsStore{};
    FactorySettings::DefaultColourSettings();
    FactorySettings::DefaultIndicatorSettings(0);
    // The oscillators in the indicator pane, the overlays over the price.
    for (int id : {7, 1, 2, 19, 37, 50, 28})
        settingsStore().Indicators[id].DisplayArea = 1;
    for (int id : {6, 10})
        settingsStore().Indicators[id].DisplayArea = 0;
}

// One open of `bars` bars from the file to the image; the number of
// indicator slots filled, or -1.
int programOpen(const std::string& path, int bars, QImage& image)
{
    if (!DataFileRoutines::ReadDataFileHeader(path, true))
        return -1;
    DataFileRoutines::SetChartRequestFromHeader(path);
    // Held as the chart window holds it, which is made on the heap.
    const auto state = std::make_unique<chart::ChartState>();
    chart::ChartState& chartState = *state;
    BenchSide side;
    chart::ChartWindowSettings settings;
    chart::ChartOperations operations(chartState, side, settings);
    if (operations.LoadTheStock(0, programState().ChartRequest) != bars)
        return -1;
    for (int16_t id : kIndicators)
        operations.SetupIndicator(id);
    playPanes(chartState, image);
    int filled = 0;
    for (const auto& slot : chartState.IndicatorSlots)
        filled += slot.GroupSlot > 0 ? 1 : 0;
    return filled;
}

// ------------------------------------------------------------------ the plain

struct Bar {
    float open, high, low, close;
    int32_t volume;
};

template <class T>
T field(const uint8_t* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// The company's name, as the loader wants it for a header that carries the
// code instead; empty when the database has none.
std::string plainCompanyName(const std::string& database, const std::string& code)
{
    sqlite3* handle = nullptr;
    std::string name;
    if (sqlite3_open_v2(database.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(handle,
                               "SELECT CompanyName, GICSIndustry, GICSSector FROM tblFundamental WHERE Symbol = ? "
                               "AND Market = 'ASX'",
                               -1, &query, nullptr)
            == SQLITE_OK) {
            sqlite3_bind_text(query, 1, code.c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(query) == SQLITE_ROW && sqlite3_column_text(query, 0))
                name = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(handle);
    return name;
}

// The last `count` records, prices times the display multiplier.
std::vector<Bar> plainBars(const std::string& path, int count, std::string& code, std::string& company)
{
    std::vector<Bar> bars;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bars;
    uint8_t header[1304];
    if (::pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header)) {
        code.assign(reinterpret_cast<const char*>(header + 12), strnlen(reinterpret_cast<const char*>(header + 12), 20));
        company.assign(reinterpret_cast<const char*>(header + 32), strnlen(reinterpret_cast<const char*>(header + 32), 60));
        const int records = field<int32_t>(header + 112);
        const float stored = field<float>(header + 140);
        const float multiplier = stored > 0 ? stored : 1.0f;
        const int n = std::clamp(count, 0, records);
        std::vector<uint8_t> bytes(static_cast<std::size_t>(n) * 34);
        if (::pread(fd, bytes.data(), bytes.size(), 1304 + int64_t(records - n) * 34)
            == static_cast<ssize_t>(bytes.size())) {
            bars.resize(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                const uint8_t* p = bytes.data() + std::size_t(i) * 34;
                bars[std::size_t(i)] = Bar{field<float>(p + 10) * multiplier, field<float>(p + 14) * multiplier,
                                           field<float>(p + 18) * multiplier, field<float>(p + 22) * multiplier,
                                           field<int32_t>(p + 26)};
            }
        }
    }
    ::close(fd);
    return bars;
}

using Line = std::vector<double>;

Line simpleAverage(const Line& in, int n)
{
    Line out(in.size(), NAN);
    double sum = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        sum += in[i];
        if (i >= std::size_t(n))
            sum -= in[i - std::size_t(n)];
        if (i + 1 >= std::size_t(n))
            out[i] = sum / n;
    }
    return out;
}

Line exponentialAverage(const Line& in, int n)
{
    Line out(in.size(), NAN);
    const double a = 2.0 / (n + 1);
    double e = in.empty() ? 0 : in[0];
    for (std::size_t i = 0; i < in.size(); ++i) {
        e = i == 0 ? in[0] : a * in[i] + (1 - a) * e;
        out[i] = e;
    }
    return out;
}

// Wilder's smoothing.
Line wilder(const Line& in, int n)
{
    Line out(in.size(), NAN);
    double s = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        s = i < std::size_t(n) ? s + in[i] / n : (s * (n - 1) + in[i]) / n;
        if (i + 1 >= std::size_t(n))
            out[i] = s;
    }
    return out;
}

// The ten indicators with the factory settings: lines for the price pane
// and for the indicator pane.
void plainIndicators(const std::vector<Bar>& bars, std::vector<Line>& overlays, std::vector<Line>& oscillators)
{
    const std::size_t n = bars.size();
    Line close(n), high(n), low(n), volume(n), typical(n), range(n), up(n), down(n), plusDm(n), minusDm(n);
    for (std::size_t i = 0; i < n; ++i) {
        close[i] = bars[i].close;
        high[i] = bars[i].high;
        low[i] = bars[i].low;
        volume[i] = bars[i].volume;
        typical[i] = (high[i] + low[i] + close[i]) / 3;
        const double previous = i ? close[i - 1] : close[i];
        range[i] = std::max(high[i], previous) - std::min(low[i], previous);
        const double change = close[i] - previous;
        up[i] = change > 0 ? change : 0;
        down[i] = change < 0 ? -change : 0;
        const double rise = i ? high[i] - high[i - 1] : 0, fall = i ? low[i - 1] - low[i] : 0;
        plusDm[i] = rise > fall && rise > 0 ? rise : 0;
        minusDm[i] = fall > rise && fall > 0 ? fall : 0;
    }
    overlays.clear();
    oscillators.clear();
    overlays.push_back(exponentialAverage(close, 21)); // moving average
    // Bollinger bands, 21 bars, 2 deviations.
    Line middle = simpleAverage(close, 21), upper(n, NAN), lower(n, NAN);
    for (std::size_t i = 20; i < n; ++i) {
        double squares = 0;
        for (std::size_t j = i - 20; j <= i; ++j)
            squares += (close[j] - middle[i]) * (close[j] - middle[i]);
        const double deviation = std::sqrt(squares / 21);
        upper[i] = middle[i] + 2 * deviation;
        lower[i] = middle[i] - 2 * deviation;
    }
    overlays.push_back(middle);
    overlays.push_back(upper);
    overlays.push_back(lower);
    // MACD 12, 26 with its 9-bar trigger.
    const Line fast = exponentialAverage(close, 12), slow = exponentialAverage(close, 26);
    Line macd(n);
    for (std::size_t i = 0; i < n; ++i)
        macd[i] = fast[i] - slow[i];
    oscillators.push_back(macd);
    oscillators.push_back(exponentialAverage(macd, 9));
    // RSI 14.
    const Line gains = wilder(up, 14), losses = wilder(down, 14);
    Line rsi(n, NAN);
    for (std::size_t i = 0; i < n; ++i)
        rsi[i] = losses[i] == 0 ? 100 : 100 - 100 / (1 + gains[i] / losses[i]);
    oscillators.push_back(rsi);
    // Stochastic 10, slowed over 5, its 3-bar trigger.
    Line k(n, NAN);
    for (std::size_t i = 9; i < n; ++i) {
        double highest = high[i], lowest = low[i];
        for (std::size_t j = i - 9; j <= i; ++j) {
            highest = std::max(highest, high[j]);
            lowest = std::min(lowest, low[j]);
        }
        k[i] = highest > lowest ? (close[i] - lowest) / (highest - lowest) * 100 : 0;
    }
    const Line slowK = simpleAverage(k, 5);
    oscillators.push_back(slowK);
    oscillators.push_back(simpleAverage(slowK, 3));
    // ADX 14 and ATR 14.
    const Line atr = wilder(range, 14), plus = wilder(plusDm, 14), minus = wilder(minusDm, 14);
    Line dx(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const double p = atr[i] > 0 ? plus[i] / atr[i] : 0, m = atr[i] > 0 ? minus[i] / atr[i] : 0;
        dx[i] = p + m > 0 ? std::fabs(p - m) / (p + m) * 100 : 0;
    }
    oscillators.push_back(wilder(dx, 14));
    oscillators.push_back(atr);
    // CCI 5.
    const Line meanTypical = simpleAverage(typical, 5);
    Line cci(n, NAN);
    for (std::size_t i = 4; i < n; ++i) {
        double deviation = 0;
        for (std::size_t j = i - 4; j <= i; ++j)
            deviation += std::fabs(typical[j] - meanTypical[i]);
        deviation /= 5;
        cci[i] = deviation > 0 ? (typical[i] - meanTypical[i]) / (0.015 * deviation) : 0;
    }
    oscillators.push_back(cci);
    // OBV, and the volume's 21-bar average.
    Line obv(n, 0);
    for (std::size_t i = 1; i < n; ++i)
        obv[i] = obv[i - 1] + (close[i] > close[i - 1] ? volume[i] : close[i] < close[i - 1] ? -volume[i] : 0);
    oscillators.push_back(obv);
    oscillators.push_back(simpleAverage(volume, 21));
}

// A line scaled into its pane.
void paintLine(QPainter& painter, const Line& line, QRectF pane, QColor colour)
{
    double lowest = INFINITY, highest = -INFINITY;
    for (double v : line)
        if (!std::isnan(v)) {
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
    if (!(highest > lowest))
        return;
    QPolygonF points;
    points.reserve(int(line.size()));
    const double step = pane.width() / double(line.size());
    for (std::size_t i = 0; i < line.size(); ++i)
        if (!std::isnan(line[i]))
            points << QPointF(pane.left() + step * (double(i) + 0.5),
                              pane.bottom() - (line[i] - lowest) / (highest - lowest) * pane.height());
    painter.setPen(QPen(colour, 1));
    painter.drawPolyline(points);
}

// Price bars, overlays, oscillators, volumes and the price axis's labels.
void plainPaint(const std::vector<Bar>& bars, const std::vector<Line>& overlays,
                const std::vector<Line>& oscillators, const std::string& title, QImage& image)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRectF price(60, 20, 1540, 470), indicator(60, 510, 1540, 230), volume(60, 760, 1540, 230);
    float lowest = bars.front().low, highest = bars.front().high;
    int32_t most = 1;
    for (const Bar& bar : bars) {
        lowest = std::min(lowest, bar.low);
        highest = std::max(highest, bar.high);
        most = std::max(most, bar.volume);
    }
    const double step = price.width() / double(bars.size());
    auto y = [&](double v) { return price.bottom() - (v - lowest) / (highest - lowest) * price.height(); };
    painter.setPen(Qt::black);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const double x = price.left() + step * (double(i) + 0.5);
        painter.drawLine(QPointF(x, y(bars[i].high)), QPointF(x, y(bars[i].low)));
        painter.drawLine(QPointF(x - step / 2, y(bars[i].open)), QPointF(x, y(bars[i].open)));
        painter.drawLine(QPointF(x, y(bars[i].close)), QPointF(x + step / 2, y(bars[i].close)));
        painter.fillRect(QRectF(x - step / 2, volume.bottom() - volume.height() * bars[i].volume / most, step,
                                volume.height() * bars[i].volume / most),
                         Qt::blue);
    }
    const std::array<QColor, 4> colours{Qt::red, Qt::blue, Qt::darkCyan, Qt::darkCyan};
    for (std::size_t i = 0; i < overlays.size(); ++i)
        paintLine(painter, overlays[i], price, colours[i % colours.size()]);
    for (std::size_t i = 0; i < oscillators.size(); ++i)
        paintLine(painter, oscillators[i], indicator, i % 2 ? Qt::magenta : Qt::red);
    for (int label = 0; label <= 10; ++label) {
        const double value = lowest + (highest - lowest) * label / 10;
        painter.drawText(QPointF(4, y(value) + 4), QString::number(value, 'f', 2));
    }
    painter.drawText(QPointF(64, 14), QString::fromStdString(title));
}

int plainOpen(const benchfixture::DemoInstall& install, int count, QImage& image)
{
    std::string code, company;
    const auto bars = plainBars(chartFile(install), count, code, company);
    if (bars.size() != std::size_t(count))
        return -1;
    if (company == code)
        company = plainCompanyName((fs::path(install.folder) / "Common" / "Fundamental.MDB").string(), code);
    std::vector<Line> overlays, oscillators;
    plainIndicators(bars, overlays, oscillators);
    plainPaint(bars, overlays, oscillators, company, image);
    return static_cast<int>(overlays.size() + oscillators.size());
}

// ----------------------------------------------------------- the measurements

void LaterOpens(benchmark::State& state)
{
    const auto& install = demoInstall();
    const int bars = static_cast<int>(state.range(0));
    programSettings(install, bars);
    QImage image = chartPicture(), plainImage(kImage, QImage::Format_RGB32);
    int filled = 0;
    int lines = 0;
    benchfixture::timeInPairs(
        state, [&] { return (filled = programOpen(chartFile(install), bars, image)) >= 0; },
        [&] { return (lines = plainOpen(install, bars, plainImage)) >= 0; }, "the chart did not open");
    state.counters["slots"] = filled;
    state.counters["lines"] = lines;
}

// What one child run measured, in seconds: from the start of its main()
// through start-up to the end of the first open, the first open alone, and
// a second open of the same chart in the same process.
struct ChildTimes {
    double startUpAndFirst = -1;
    double first = -1;
    double later = -1;
};

ChildTimes childOpen(bool plain, int bars)
{
    const auto& install = demoInstall();
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> words{self,           kChildFlag,   plain ? "plain" : "program",
                                   install.folder, install.data, std::to_string(bars)};
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string answer;
    char buffer[128];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, std::size_t(got));
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    ChildTimes times;
    if (std::sscanf(answer.c_str(), "%lf %lf %lf", &times.startUpAndFirst, &times.first, &times.later) != 3)
        return {};
    return times;
}

// A fresh process per side and iteration, the two sides alternating. The
// benchmark's time is the program's first open alone; vs_plain compares it
// with the plain program's first open, startup_vs_plain the two from the
// start of main() through the first open (so that work moved out of the
// open into start-up shows; startup_ms and startup_plain_ms their means),
// and vs_later the program's first open with its second in the same
// process (later_ms).
void FirstOpen(benchmark::State& state)
{
    const int bars = static_cast<int>(state.range(0));
    // The install has opened a chart before this run.
    if (childOpen(false, bars).first < 0 || childOpen(true, bars).first < 0) {
        state.SkipWithError("the child run failed");
        return;
    }
    benchfixture::PairedRatios first, startUp, later;
    double startUpSeconds = 0;
    bool plainFirst = true;
    for (auto _ : state) {
        ChildTimes plain, program;
        if (plainFirst)
            plain = childOpen(true, bars);
        program = childOpen(false, bars);
        if (!plainFirst)
            plain = childOpen(true, bars);
        plainFirst = !plainFirst;
        if (plain.later < 0 || program.later < 0) {
            state.SkipWithError("the child run failed");
            return;
        }
        state.SetIterationTime(program.first);
        first.add(program.first, plain.first);
        startUp.add(program.startUpAndFirst, plain.startUpAndFirst);
        later.add(program.first, program.later);
        startUpSeconds += program.startUpAndFirst;
    }
    first.report(state);
    startUp.report(state, "startup_vs_plain", "startup_plain_ms");
    later.report(state, "vs_later", "later_ms");
    state.counters["startup_ms"] = startUpSeconds / double(std::max<benchmark::IterationCount>(state.iterations(), 1)) * 1e3;
}

// The child: what the program's start-up does before a user can open a
// chart, then two opens, each timed.
int openOnce(int argc, char** argv)
{
    const auto mainStarted = std::chrono::steady_clock::now();
    if (argc != 6)
        return 2;
    const bool plain = std::strcmp(argv[2], "plain") == 0;
    const benchfixture::DemoInstall install{argv[3], argv[4]};
    const int bars = std::atoi(argv[5]);
    auto started = mainStarted;
    if (!plain) {
        // The fundamentals database's one full password check of a run is
        // made away from the window's thread, beside start-up: it is made
        // here before the clock starts, so that what is measured does not
        // depend on how and where the check is made. The open that follows
        // meets it as made.
        programState().ProgramFolder = install.folder;
        if (!DataBaseDef::OpenFundamentalConnection())
            return 1;
        started = std::chrono::steady_clock::now();
        // As the program's main() does first; on the clock, so that what it
        // costs start-up shows.
        platform::useLargeHeapPages();
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    std::setlocale(LC_NUMERIC, "C"); // as the program keeps its numbers
    platform::qt::installFonts();
    {
        // The main window has drawn its texts.
        QImage window(QSize(800, 600), QImage::Format_RGB32);
        QPainter painter(&window);
        painter.drawText(QPointF(10, 10), "TQ-Tarnwick");
    }
    // The picture the chart is played into, not drawn into yet.
    QImage image = plain ? QImage(kImage, QImage::Format_RGB32) : chartPicture();
    if (!plain) {
        programSettings(install, bars);
        chart::PrepareForFirstChart();
    }
    const auto open = [&] {
        return plain ? plainOpen(install, bars, image) : programOpen(chartFile(install), bars, image);
    };
    const auto firstStarted = std::chrono::steady_clock::now();
    if (open() < 0)
        return 1;
    const auto firstEnded = std::chrono::steady_clock::now();
    if (open() < 0)
        return 1;
    const auto laterEnded = std::chrono::steady_clock::now();
    using Seconds = std::chrono::duration<double>;
    std::printf("%.9f %.9f %.9f\n", Seconds(firstEnded - started).count(), Seconds(firstEnded - firstStarted).count(),
                Seconds(laterEnded - firstEnded).count());
    return 0;
}

} // namespace

BENCHMARK(LaterOpens)->ArgName("bars")->Arg(500)->Arg(1500)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(FirstOpen)->ArgName("bars")->Arg(500)->Arg(1500)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kChildFlag) == 0)
        return openOnce(argc, argv);
    // As the program's main() does first.
    platform::useLargeHeapPages();
    benchfixture::pinConfiguration("chart-open-bench");
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // as the program keeps its numbers
    platform::qt::installFonts();
    return benchfixture::runBenchmarks(argc, argv);
}
