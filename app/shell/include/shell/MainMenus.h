#pragma once
// The commands of the main window's File, Charting and Clear menus, the
// buttons of its main tool bar and the panel toggles of its status bar. The
// commands are handlers of the main window's command collection: a menu
// item and the tool-bar button that does the same run one handler, and a
// command whose window is not built yet keeps no handler and stays
// disabled. The decisions are plain functions below; MainMenuCommands ties
// them to the window.

#include <QObject>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class frmDisplayScreen;
class mdiMainStartup;

namespace MainMenus {

// The price files of the data folder that right clicks on the open button
// step through: built at the first click, 1-based (entry 0 unused).
struct DataFileCycle {
    std::vector<std::string> List;
    int32_t Count = 0;
    int32_t Pos = 0; // the file last opened from the list; 0 none
};

// Moves the cycle on to the next file (the first after the last) and
// answers its path; the list of dataFolder's "*.EOD" files, sorted, is built
// on first use and kept. Empty when the folder held none.
std::string NextDataFile(DataFileCycle& cycle, const std::string& dataFolder);

// The folder of a workspace file the user chose.
std::string WorkspaceFolderOf(const std::string& chosenPath);

// The file a workspace chosen in the save dialog is written to: the chosen
// folder and the chosen name up to its first ".", as a data-file name with
// the extension "WSP". A workspace file of that name already there is the
// one written, in whatever letters it has; a new one takes the user's.
std::string WorkspaceSavePath(const std::string& chosenPath);

// The question "Play Workspace Charts" asks while charts are open, which
// the first workspace played closes.
std::string PlayWorkspacesQuestion(int openCharts);
inline constexpr const char* kPlayWorkspacesTitle = "Play Workspace Charts";

// The chart type of the chart-type buttons 15 to 19; 0 for other buttons.
int ChartTypeOfButton(int button);

// The continuation switch after chart-type button `button` was pressed:
// the continuation button turns it over, the other chart types clear it.
bool ContinuationAfter(int button, bool toggle);

// The caption of the status bar's panel toggle 0 to 4.
const char* ToggleToolTip(int index);

} // namespace MainMenus

class MainMenuCommands : public QObject {
public:
    explicit MainMenuCommands(mdiMainStartup& window);

    // Gives the window's commands their handlers and the tool-bar buttons
    // and toggles their mouse handling.
    void registerHandlers();

    // File menu. SetupNewScreen closes every chart window and hides the
    // chart menus; the auto-play window calls it too.
    void SetupNewScreen();
    void CloseOpenToolWindows();
    void mnuFileNew_Click();
    void mnuFileOpenWorkSpace_Click();
    void mnuFileSaveWorkSpace_Click();
    void mnuFilePlayWorkSpace_Click();
    void mnuFilePrintSetup_Click();
    void mnuFileDataSets_Click(int index);

    // Charting and Clear menus.
    void mnuChartingColour_Click();
    void mnuChartOverlay_Click();
    void mnuChartPlotOverlay_Click();
    void mnuChartRemoveOverlay_Click();
    void mnuCLear_Click(int index);

    // The main tool bar: press, hover and release of button index (x in the
    // button's pixels, which half of the simulated-chart button was released
    // once its builder exists; y in the tool bar's); the hover (0) or
    // pressed (1) edge; the next price file of the data folder.
    void imgTBButton_MouseDown(int index);
    void imgTBButton_MouseMove(int index);
    void imgTBButton_MouseUp(int index, Qt::MouseButton button, int x = 0, int y = 0);
    void DrawMainToolButtonEdge(int index, int mode);
    void ClearMainToolBarDrawing();
    void OpenNextDataFile();
    // The status bar's panel toggles.
    void imgToggle_Click(int index);
    // The mouse over a toggle: the floating tip with its text, above it.
    void imgToggle_MouseMove(int index);
    // The index-futures tool bar's button index released: true when it ran
    // here or in the drawing tools.
    bool ThirdToolBarClick(int index, bool rightButton);
    // The SPI master button shows or hides the index-futures tool bar.
    void imgSPIMaster_Click();

    // The auto-play window of the workspaces, when one is built: it gets the
    // sorted workspace files. While it is missing "Play Workspace Charts"
    // stays disabled.
    std::function<void(const std::vector<std::string>& workspaces)> ShowAutoPlay;

    MainMenus::DataFileCycle DataFileCycle;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registerFileMenu();
    void registerChartingAndClear();
    void registerToolBar();
    void setupToggles();
    void rightButton(int index);
    // The linear regression crossover at the tool bar's fixed 6 / 1 / 7.
    void PlotFixedCrossover(frmDisplayScreen& chart);
    // The summary report of the eight series through the report library.
    void SummaryReport();
    frmDisplayScreen* currentChart() const;

    mdiMainStartup& m_window;
    std::array<QLabel*, 5> m_toggles{};
};
