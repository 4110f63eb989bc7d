#pragma once
// The client edition's two small reports: the 10:00AM report of the morning
// estimates ("ASCII/Report10.AM") and the SPI grid hit report of the zones
// last drawn on a chart.

#include <QDialog>

#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace intraday {

// The 10:00AM report another program delivers, its estimates in UTF-8
// (the file is Windows-1252 or UTF-8 text). A UTF-16 file, or one holding
// a character Windows-1252 lacks, is found but refused: refusal says why
// and the initial texts stand.
struct MorningReport {
    bool found = false;
    std::string refusal;
    std::string XJOEstimate = "0000.0";
    std::string SPIEstimate = "0000.0";
    int Direction = 1; // 1 up, 0 unchanged, -1 down
};
MorningReport ReadMorningReport(const std::string& path);
std::string MorningReportPath();

// A grid zone as the chart's zone drawing left it: price and hit count,
// entries 1 to 40 in order.
struct GridZone {
    float ZonePrice = 0;
    float Hits = 0;
};
// The rows the hit report lists: the zones before the last filled one
// (the report's own rule), highest zone first, as "0.00" and "0" texts.
std::vector<std::pair<std::string, std::string>> GridHitRows(std::span<const GridZone> zones);

} // namespace intraday

class frmTH1000Report : public QDialog {
public:
    explicit frmTH1000Report(QWidget* parent = nullptr);

    QLineEdit* txtXJOEstimate = nullptr;
    QLineEdit* txtSPIEstimate = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* btnExit = nullptr;
    int shownDirection = 1;
};

class frmTHSPIGHitReport : public QDialog {
public:
    frmTHSPIGHitReport(std::span<const intraday::GridZone> zones, QWidget* parent = nullptr);

    QTableWidget* grdResults = nullptr;
};
