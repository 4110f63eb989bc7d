#pragma once
// The start page: shown over the main window while no chart is open. Four
// command labels, the recent files, the catch-up and disclaimer buttons, the
// upgrade or what's-new link, the version and the maker's web link; a
// hidden button builds the synthetic DBMX index file.

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace SplashFunctions {

// A recent file as the start page lists it: the trimmed name as it is
// written (its case is part of the name) and " (Daily)", " (Weekly)" or " (Monthly)" by its period.
std::string RecentFileLabel(const std::string& fileName, float period);

// Whether a click on "Catch-Up" at secondOfMinute starts the data manager,
// given the second of the previous click (0: none); lastClick becomes
// secondOfMinute. A click within two seconds of the previous one starts
// nothing.
bool CatchUpClickStarts(double& lastClick, double secondOfMinute);

// The disclaimer's text for the product.
std::string DisclaimerText(const std::string& productName);

// The synthetic breadth index: for each of the 1500 bars, how many codes
// have a big money index of -5 or below; smoothed from bar 7 by an
// exponential average of length 7 (bar 7 the mean of bars 1 to 7), each
// value rounded halves to even. counts holds bars 1 to 1500 from element 0;
// the answer likewise (bars before 7 are 0).
std::vector<int32_t> SmoothBreadthCounts(const std::vector<int32_t>& counts);

// The 1500 weekday dates ending at lastDate (rounded to a whole day): the
// last bar is that day, each earlier bar the weekday before the next.
std::vector<int32_t> BreadthDates(double lastDate);

// The lines of "!CBI.CSV": bars 1000 to 1500, each
// "1,!CorpBuyInx,YYYYMMDD,v,v,v,v,0,0" with a CR LF.
std::string BreadthFileText(const std::vector<int32_t>& dates, const std::vector<int32_t>& values);

} // namespace SplashFunctions

class frmSplash : public QWidget {
public:
    explicit frmSplash(QWidget* parent = nullptr);

    void Form_Load();
    void labSplashButton_Click(int index);
    void labRecentFiles_Click(int index);
    void Label1_Click(int index);
    void labTQURL_Click();
    void labUpgrade_Click();
    void picCatchUpData_MouseDown();
    void picCatchUpData_MouseUp();
    void picDisclaimer_MouseDown();
    void picDisclaimer_MouseUp();
    void btnDBMX_Click();

    // The seconds of the minute of the last Catch-Up click (0: none).
    double CatchUpClickTime = 0;
    // The clock the Catch-Up button reads (seconds of the minute); tests
    // replace it.
    std::function<double()> SecondsOfMinute;

    std::array<QLabel*, 4> labSplashButton{};
    std::array<QLabel*, 8> labRecentFiles{};
    std::array<QLabel*, 3> Label1{};
    std::array<QLabel*, 2> labSplashTitle{};
    QLabel* picCatchUpData = nullptr;
    QLabel* picDisclaimer = nullptr;
    QLabel* labUpgrade = nullptr;
    QLabel* labVersionNumber = nullptr;
    QLabel* labSeries = nullptr;
    QLabel* labTQURL = nullptr;
    QLabel* PicTH = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LabelTH = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* btnDBMX = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void paintButtons();
};
