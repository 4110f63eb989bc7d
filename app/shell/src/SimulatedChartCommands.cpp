// The main window's simulated chart: built by TQ-DedUru's class from the
// settings window's choices, opened in a chart window, then stepped.

#include <shell/mdiMainStartup.h>

#include <shell/StartUp.h>

#include <intraday/SimulatedCharts.h>
#include <intraday/frmSimChartManagement.h>

#include <shell/ChartTabs.h>

#include <watch/AlarmStore.h>

#include <chart/files/ActiveCharts.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/ChartRequest.h>
#include <common/MessageCatalogue.h>
#include <common/ProgramState.h>

#include <tqdeduru/client.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <QCoreApplication>
#include <QDir>

#include <cmath>

namespace {

// Catalogue numbers of the three messages this file shows.
constexpr int32_t kStepBackRefused = 200001051;
constexpr int32_t kSimDataEnd = 200001052;
constexpr int32_t kSimChartError = 200001053;
// The symbol every simulated chart request carries; the alarm clean-up below matches it trimmed
// and in upper case.
constexpr const char* kSimSymbol = "DedUru!";

// The class through its registration; a program whose class is not
// registered yet registers the library beside it first, as its set-up would.
tqdeduru::CreatedObject makeComponent()
{
    // A first attempt that succeeds is returned as is; only a failure leads to registering the
    // library in the application folder and one more try.
    auto created = tqdeduru::createMakeTicFiles();
    if (created.object)
        return created;
    const std::string library = QDir(QCoreApplication::applicationDirPath()).filePath("libtqdeduru.so").toStdString();
    // A missing library file or a failed registration returns the first attempt's result with its
    // error.
    if (platform::fileExists(library) && tqdeduru::registerServer(library) == tqdeduru::kOk)
        created = tqdeduru::createMakeTicFiles();
    return created;
}

// "Simulated chart error 1 (line 5) - <description>."
void componentFailed(const std::string& marker, const std::string& description)
{
    MessageCatalogue::DisplayMessage(kSimChartError, platform::MB_Critical, "1 (line " + marker + ")", description);
}

// The instrument file's name before its extension, as the market of a chart
// grown from it.
std::string instrumentMarket(const std::string& path)
{
    const std::string name = platform::paths::fileName(path);
    const std::size_t dot = name.find('.');
    // Empty when there is no dot or the first dot comes before the third character: "ASX.EOD"
    // gives "ASX", "A.EOD" gives empty, "AB.C.EOD" gives "AB".
    return dot != std::string::npos && dot >= 2 ? name.substr(0, dot) : std::string();
}

} // namespace

// With the simulated chart window open this steps it, or in mode 2 shows the step-size dialog;
// otherwise it runs the settings dialog, has the component build a data file and opens it as a
// chart. marker records how far the build got, so each error message names the stage.
void mdiMainStartup::BuildSimulatedChart(int mode, bool forward)
{
    auto& sim = intraday::simChartState();
    auto& table = chart::displayScreens();
    std::string marker = "1";
    const tqdeduru::CreatedObject created = makeComponent();
    // Without the component nothing can be built or stepped; the tools are switched back on before
    // the error shows.
    if (!created.object) {
        EnableSimChartTools(true);
        componentFailed(marker, created.error);
        return;
    }
    tqdeduru::MakeTicFiles& maker = *created.object;
    ClearToolMode(false);
    // A display size of zero or less falls back to 150 records.
    if (sim.DisplayRecords <= 0)
        sim.DisplayRecords = 150;
    // Mode 3 goes on only while auto-play is on, and then runs as mode 1; any other mode turns
    // auto-play off.
    if (sim.AutoPlay && mode == 3)
        mode = 1;
    else if (mode == 3)
        return;
    else
        sim.AutoPlay = false;

    // Mode 2 with a chart open only edits the step size: the current step goes into the first
    // settings entry, the dialog edits it, and a result outside 1 to 100 gives 1, so 250 gives 1
    // and 12.7 gives 12.
    if (mode == 2 && sim.ChartWindow > 0) {
        sim.Settings[0].set(sim.StepSize);
        {
            frmSimChartManagement management(this);
            management.exec();
        }
        const double step = sim.Settings[0].number();
        sim.StepSize = step < 1 || step > 100 ? 1 : static_cast<int32_t>(step);
        sim.AutoPlay = false;
        sim.Settings = {};
        return;
    }

    EnableSimChartTools(false);
    // With no window number stored, or none found for it, a new chart is built below.
    frmDisplayScreen* window = sim.ChartWindow > 0 ? table.DisplayScreen(sim.ChartWindow) : nullptr;
    if (window) {
        table.CurrentScreen = sim.ChartWindow;
        window->setFocus();
        QCoreApplication::processEvents();
        // File type 2 is tick data, stepped inside the component; other types are end-of-day data,
        // whose step CheckSimStep weighs against the loaded records and may change.
        if (sim.FileType == 2) {
            const auto stepped = maker.StepTICData(sim.StepSize);
            if (stepped.failed()) {
                EnableSimChartTools(true);
                componentFailed(marker, stepped.error);
                return;
            }
            window->RefreshTICDisplay();
        } else {
            int32_t step = sim.StepSize;
            const auto check = intraday::CheckSimStep(sim, window->state().LoadedRecs, forward, step);
            sim.StepSize = step;
            // A refused backward step beeps, shows its message and leaves the chart as it was.
            if (check == intraday::SimStep::BackRefused) {
                platform::Beep();
                MessageCatalogue::DisplayMessage(kStepBackRefused, platform::MB_Critical);
                EnableSimChartTools(true);
                return;
            }
            bool stepped = false;
            if (check == intraday::SimStep::Go) {
                const auto answer = maker.StepEODData(step);
                if (answer.failed()) {
                    EnableSimChartTools(true);
                    componentFailed(marker, answer.error);
                    return;
                }
                stepped = answer.value;
            }
            // A step the check did not let go, or one the component answered no to, counts as the
            // end of the data.
            if (!stepped) {
                MessageCatalogue::DisplayMessage(kSimDataEnd, platform::MB_Critical);
                EnableSimChartTools(true);
                return;
            }
            // The display moves by the step actually taken, which CheckSimStep may have changed.
            window->RefreshEODDisplay(step);
        }
        QCoreApplication::processEvents();
        UpdateStatusBar(sim.ChartWindow);
        EnableSimChartTools(true);
        return;
    }

    // Building.
    sim.ChartWindow = 0;
    // Settings are preset before the dialog, which the SimSettingsDialog hook replaces when set.
    intraday::PresetSimSettings(sim);
    if (SimSettingsDialog) {
        SimSettingsDialog();
    } else {
        frmSimCharts settings(this);
        settings.exec();
    }
    marker = "2";
    // An entry of 0 here ends the build quietly, with nothing made and the tools switched back on.
    if (sim.Settings[intraday::SimEntry::Confirmed].number() == 0) {
        EnableSimChartTools(true);
        return;
    }
    intraday::TakeSimSettings(sim);
    marker = "3";
    // values[9] later serves as the record count of an end-of-day file.
    const std::array<double, 15> values = intraday::SimStartUpValues(sim);
    marker = "4";
    const tqdeduru::SimStartUpValues startUp(values);
    const std::string common = platform::paths::join(programState().ProgramFolder, "Common");
    const bool tick = sim.FileType == 2;
    // Tick data goes to Simulated.tic and end-of-day data to Simulated.EOD in the Common folder,
    // found whatever its case.
    const std::string file = platform::paths::resolve(platform::paths::join(common, tick ? "Simulated.tic" : "Simulated.EOD"));
    const std::string instrument = platform::text::trim(sim.Settings[intraday::SimEntry::InstrumentFile].Text);
    // Only end-of-day charts can be grown from an instrument file, and only when the Source entry
    // is not 0.
    const bool fromInstrument = !tick && sim.Settings[intraday::SimEntry::Source].number() != 0;
    int32_t records = 0;
    // Each call must answer yes; an error ends the build with its marker,
    // a refusal silently, and no chart is opened either way.
    auto made = [&](const tqdeduru::MethodResult& answer, const char* next) {
        if (answer.failed()) {
            EnableSimChartTools(true);
            componentFailed(marker, answer.error);
            return false;
        }
        if (!answer.value) {
            EnableSimChartTools(true);
            return false;
        }
        // The marker moves on only on success, so an error names the call that failed.
        marker = next;
        return true;
    };
    if (tick) {
        // The || stops at the first refusal or error, so MakeTICFile runs only after InitTicData
        // answered yes.
        if (!made(maker.InitTicData(startUp, file, "03-02-2003 12:00:00"), "5") || !made(maker.MakeTICFile(), "6"))
            return;
        // The tick record count comes from the file size at 16 bytes a record: a 32,000-byte file
        // gives 2,000 records.
        records = static_cast<int32_t>(platform::fileSize(file) / 16);
    } else if (!fromInstrument) {
        if (!made(maker.InitTicData(startUp, file, "03-02-2003"), "5") || !made(maker.MakeEODFile(), "6"))
            return;
        records = static_cast<int32_t>(values[9]);
    } else {
        marker = "7";
        // An empty instrument name ends the build quietly.
        if (instrument.empty()) {
            EnableSimChartTools(true);
            return;
        }
        if (!made(maker.InitFileData(startUp, instrument, file), "8"))
            return;
        records = static_cast<int32_t>(values[9]);
    }

    QCoreApplication::processEvents();
    ShowChartMenus(true);
    StartUp::CloseStartPage();
    QCoreApplication::processEvents();
    marker = "10";
    // The shared chart request is reset, then filled field by field for the simulated file before
    // a chart opens from it.
    DataFileRoutines::ResetChartRequest();
    ChartRequestRecord& r = programState().ChartRequest;
    r.LoadMode = tick ? 3 : 1;
    r.Symbol = kSimSymbol;
    r.Period = tick ? 1.0f : static_cast<float>(sim.PeriodFactor);
    r.TickPeriod = tick ? 1 : 0;
    r.IntradayChart = tick ? 1 : 0;
    r.Name = tick ? "Simulated (1 Min TIC)" : "Simulated EOD";
    r.Market = tick ? "TIC" : instrumentMarket(fromInstrument ? instrument : std::string());
    r.BarsToLoad = tick ? std::round(static_cast<float>(sim.DisplayRecords)) : static_cast<float>(sim.DisplayRecords);
    r.DataPath = file;
    r.RecordCount = records;
    // A right margin of a tenth of the bars to load: 150 bars give 15.
    r.RightMarginBars = r.BarsToLoad * 0.1f;
    r.FileListIndex = 1;
    marker = "11";
    frmDisplayScreen* opened = nullptr;
    // A fresh chart window opens from the request with the program's chart window settings, unless
    // an active chart is loading, when the current chart, if any, reloads its stock in place.
    if (!LoadingActiveChart) {
        table.Settings = ChartTabs::ChartWindowSettingsFromProgram();
        opened = table.OpenChartFromRequest(false);
    } else if ((opened = table.currentScreen()) != nullptr) {
        opened->LoadTheStock(0);
    }
    marker = "13";
    QCoreApplication::processEvents();
    // A chart that did not open, or left no current screen, hides the chart menus again.
    if (opened && table.CurrentScreen != 0) {
        sim.ChartWindow = table.CurrentScreen;
        chart::activeChartGlobals().SimChartScreen = table.CurrentScreen;
        // When the chart window is destroyed, both records of the simulated screen go back to 0
        // and every alarm whose trimmed symbol is DedUru! in any case is deleted.
        connect(opened, &QObject::destroyed, this, [] {
            intraday::simChartState().ChartWindow = 0;
            chart::activeChartGlobals().SimChartScreen = 0;
            // The simulated chart's alarms go with it.
            if (Alarms::OpenStore())
                if (auto rows = Alarms::ListAlarms())
                    for (const Alarms::AlarmRecord& row : *rows)
                        if (platform::text::upper(platform::text::trim(row.Symbol)) == "DEDURU!")
                            Alarms::DeleteAlarm(row.Id);
        });
        UpdateStatusBar(table.CurrentScreen);
    } else {
        ShowChartMenus(false);
    }
    EnableSimChartTools(true);
}
