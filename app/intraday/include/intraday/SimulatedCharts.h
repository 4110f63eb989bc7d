#pragma once
// Simulated practice charts: the settings the windows and the main window's
// builder exchange, the builder's arithmetic, and the settings window.

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace intraday {

// One element of the exchange array: empty, a number or a text. An empty
// element counts as 0.
struct SimValue {
    bool Empty = true;
    double Number = 0;
    std::string Text;

    double number() const { return Empty ? 0 : Number; }
    void set(double value)
    {
        Empty = false;
        Number = value;
        Text.clear();
    }
    void setText(std::string value)
    {
        Empty = false;
        Number = 0;
        Text = std::move(value);
    }
};

// Indexes of the exchange array.
namespace SimEntry {
inline constexpr int PriceRange = 0;
inline constexpr int MarketConditions = 1;
inline constexpr int FileType = 2;
inline constexpr int StepSize = 3;
inline constexpr int SameChart = 4;
inline constexpr int StartRecords = 5;
inline constexpr int Period = 7;
inline constexpr int Source = 8;
inline constexpr int InstrumentFile = 9;
inline constexpr int InitialiseRecords = 10;
inline constexpr int Confirmed = 16;
} // namespace SimEntry

// The run's simulated-chart values.
struct SimChartState {
    std::array<SimValue, 17> Settings;
    int32_t StepSize = 5;          // records per step; negative while stepping back
    int16_t FileType = 1;          // 1 end-of-day, 2 tick
    bool AutoPlay = false;
    int16_t RecordLimit = 1000;    // records the simulated data holds
    double DisplayRecords = 150;   // bars shown when the chart opens
    int16_t ListPosition = 0;      // the settings window's remembered file
    double PeriodFactor = 1.0;
    int16_t ChartWindow = 0;       // the chart window that shows it; 0 none
};
SimChartState& simChartState();

// The array as the builder presets it before the settings window opens.
void PresetSimSettings(SimChartState& state);
// The builder takes over the answers of a confirmed settings window.
void TakeSimSettings(SimChartState& state);
// The component's start-up values from the settings taken over.
std::array<double, 15> SimStartUpValues(const SimChartState& state);

enum class SimStep { Go, BackRefused, DataEnd };
// Whether an end-of-day step may go to the component: 1051 refuses a step
// back over the first bars shown, 1052 a step past the records held. The
// step comes back with its sign for the direction.
SimStep CheckSimStep(const SimChartState& state, int32_t loadedRecords, bool forward, int32_t& step);

} // namespace intraday

// "Configure Simulated Chart": the settings of a new simulated chart.
class frmSimCharts : public QDialog {
public:
    explicit frmSimCharts(QWidget* parent = nullptr);

    std::array<QRadioButton*, 2> OptLoadKnowCode{};
    std::array<QRadioButton*, 2> optFileType{};
    QWidget* Frame6 = nullptr;
    QWidget* Frame4 = nullptr;
    QLineEdit* txtSelectedInstrument = nullptr;
    QListWidget* File1 = nullptr;
    std::array<QRadioButton*, 6> OptPeriod{};
    std::array<QRadioButton*, 3> optPriceRange{};
    std::array<QRadioButton*, 3> optRunLength{};
    QCheckBox* chkSameChart = nullptr;
    QComboBox* cmbInitialise = nullptr;
    QComboBox* cmbStartRecords = nullptr;
    QComboBox* cmbStepSize = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void OptLoadKnowCode_Click(int index);
    void txtSelectedInstrument_Change();
    void File1_Click();
    void btnOK_Click();
    void btnCancel_Click();

private:
    std::string m_folder;
    bool m_typed = false;
};
