#pragma once
// The indicator tool bar beside the charts: a column of 34 indicator
// pictures under two small buttons (clear indicator, optimiser values). The
// pictures are not controls: one highlight image, imgIndButton, follows the
// row under the mouse and carries a tool tip naming the row's indicator with
// its current settings; a left press on it runs the row's indicator command,
// a right press opens the indicator's settings.
//
// The rows, their commands and tool tips are one table; the hover and tip
// rules are plain functions on twips.

#include <indicatorsettings/IndicatorSetting.h>

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace MainCommands {
class CommandCollection;
}
namespace IndicatorMenu {
class IndicatorCommands;
}

namespace IndicatorToolBar {

inline constexpr int kRowCount = 34;
// Rows start 320 twips below the top, 210 twips apart. A row's picture
// covers the band of pointer positions that selects it, from half a row
// above its top to half a row below; over the pictures, the pointer moves
// the highlight, and right of them it only changes the tool tip.
inline constexpr double kFirstRowTop = 320;
inline constexpr double kRowHeight = 210;
// The directional-movement row opens a chooser; the volume row runs
// "Volume Chart" and its right button turns the average-volume line over.
inline constexpr int kDirectionalRow = 3;
inline constexpr int kVolumeRow = 32;

struct Row {
    int16_t id;            // the indicator id (the settings a right press opens)
    const char* command;   // the indicator command a left press runs
    const char* shortName; // the picture's text
    // The tool tip: {1} to {6} stand for Value1 to Value6 of the row's
    // settings record, {P} for the average-type prefix.
    const char* tip;
};
const std::array<Row, kRowCount>& Rows();

// SetupIndicatorToolBar: the ids of the rows, top to bottom, in elements 0
// to 33; the rest stay 0.
void SetupIndicatorToolBar(std::array<int16_t, 51>& IndicatorButtonIds);

// The row whose band holds y (twips from the tool bar's top), rounded
// halves to even; only meaningful from the first band's top on.
int RowAt(double y);

// The tool tip of row n with the settings as they are; nothing for a row
// outside the tool bar.
std::optional<std::string> ButtonTip(int n, const IndicatorSettingsArray& settings);

// The chooser's answers for the directional-movement row: 0 to 4 run ADX
// Rating, Average Directional Index, DM Plus, DM Minus and Directional
// Index; 10 to 14 open the settings of the same five; anything else does
// nothing.
const char* DirectionalCommand(int answer);
int16_t DirectionalSettingsId(int answer);

// Messages 1054 and 1055.
inline constexpr int32_t kDefaultValuesMessage = 200001054;
inline constexpr int32_t kOptimiserValuesMessage = 200001055;

// The tool bar itself, picToolBar2.
class ToolBar : public QWidget {
public:
    ToolBar(MainCommands::CommandCollection& commands, IndicatorMenu::IndicatorCommands& indicators,
            QWidget* parent = nullptr);

    // Hover tracking with the pointer at x, y (twips of the tool bar).
    void picToolBar2_MouseMove(double x, double y);
    void ShowIndicatorButtonTip(int n);
    // A press on the highlight: Qt::LeftButton runs the row's command,
    // Qt::RightButton opens its settings.
    void imgIndButton_MouseDown(Qt::MouseButton button);
    void btnHideLeftTB_Click();
    void btnUseOptimiser_Click();
    // The highlight back to the top, without its border.
    void Picture2_Click();
    // Where row 0 to 33's picture is drawn (pixels of the tool bar).
    QRect RowPicture(int row) const;

    // The chooser of the directional-movement row; a test puts its own in.
    std::function<int()> ChooseDirectionalIndicator;

    std::array<int16_t, 51> IndicatorButtonIds{};
    int HoveredIndicatorButton = 0;
    QLabel* imgIndButton = nullptr;
    QPushButton* btnHideLeftTB = nullptr;
    QPushButton* btnUseOptimiser = nullptr;
    QWidget* Picture2 = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hideHighlight();
    void openSettings(int16_t id);

    MainCommands::CommandCollection& m_commands;
    IndicatorMenu::IndicatorCommands& m_indicators;
};

} // namespace IndicatorToolBar
