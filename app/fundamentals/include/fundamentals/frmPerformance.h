#pragma once
// The "Relative Performance Chart": the instruments of a quick-view list
// ranked by how much their price changed since a chosen earlier date, as
// horizontal bars twenty at a time with rank, name, symbol and last price.
// Plays one chart or the ranked list; the charts played show the
// comparison date. One instance, modeless.

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

class frmPerformance : public QDialog {
public:
    struct PerformanceEntry {
        std::string CompanyName;
        float Gain = 0;
        float BarLength = 0;
        float LastPrice = 0;
        std::string Symbol;
        int32_t Ranking = 0;
    };

    struct Period {
        const char* Text;
        int Weekdays; // weekdays back, or 0
        int Months;   // months back, or 0
        int Units;
        const char* RateUnit;
    };
    static const std::array<Period, 9>& Periods();
    // The date the period compares with, from the last record's date.
    static int32_t ComparisonDate(int32_t lastDate, int period);
    // Bar lengths in percent of the width, gains and losses on the one
    // scale of the axis they share: at their true size while every gain and
    // loss is within 100 %, else scaled so that the largest fills the width.
    // The percentage the full width stands for (100 or that largest).
    static float ScaleBars(std::vector<PerformanceEntry>& entries);
    // The texts of the axis' ten ticks for a full width of `fullWidth`
    // percent (tick i at i tenths of it).
    static std::array<QString, 10> AxisLabels(float fullWidth);
    // The line colours of a gain (scheme 0) or a loss (1) bar, top first.
    static const std::array<QColor, 15>& BarColours(int scheme);

    // The comparison date of the last instrument analysed, 0 before any.
    static int32_t& PerformanceAnalyseDate();

    explicit frmPerformance(QWidget* parent = nullptr);
    ~frmPerformance() override;

    static frmPerformance* openWindow();
    static void ShowFromMenu(QWidget* parent);

    void btnAnalyse_Click();
    bool AnalyseStocks(const std::string& listFile);
    void optCalcMethod_Click(int index);
    // Heading 0 name, 1 symbol, 2 last price, 3 gain.
    void imgSort_Click(int heading);
    void DisplayTheBars();
    void labName_DblClick(int row);
    void btnShowCharts_Click();
    // The entry of the top row, from 1.
    int FirstShown() const;

    std::vector<PerformanceEntry> PerformanceResults;
    int ResultCount = 0;
    int SortOrderFlag = 1;
    std::string GainSuffix = "%";
    bool RepaintSuppressed = false;
    // The percentage the bars' full width stands for.
    float AxisPercent = 100;

    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    std::array<QRadioButton*, 2> optCalcMethod{};
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnAnalyse = nullptr;
    QPushButton* btnShowCharts = nullptr;
    QComboBox* cmbStyleSheet = nullptr;
    QScrollBar* VScroll1 = nullptr;
    std::array<QWidget*, 20> picHBar{};
    std::array<QLabel*, 20> labRanking{};
    std::array<QLabel*, 20> labName{};
    std::array<QLabel*, 20> labSymbol{};
    std::array<QLabel*, 20> labLastPrice{};
    std::array<QWidget*, 4> imgSort{};
    QPushButton* btnOK = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void emptyRows(int from);
    void readError(int number, const std::string& marker, const std::string& text, const std::string& path);
};
