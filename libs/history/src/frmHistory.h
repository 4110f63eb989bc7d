#pragma once
// The history window: the closes of the whole history as one line, a drag
// over it choosing a date range that goes back to the caller.

#include "historychart.h"
#include "historydata.h"
#include "historylibrary.h"

#include <QFont>
#include <QImage>
#include <QWidget>

#include <string>

class QCheckBox;
class QLabel;
class QMouseEvent;
class QTimer;

namespace tqhistory {

class frmHistory : public QWidget {
public:
    frmHistory(HistoryData data, const std::string& title, const HistorySettings& settings, int16_t period);

    // Draws the chart into the picture with that price scale; false when it
    // cannot be drawn (no room, no bars or more than the drawing counts).
    bool DrawHistoryChart(const AxisScale& scale);
    // Closes without telling the notify window: the caller asked for it.
    void closeFromCaller();

    const QImage& picture() const { return m_picture; }
    const ChartGeometry& geometryOfChart() const { return m_geometry; }
    const HistoryData& data() const { return m_data; }
    const SelectionTracker& selection() const { return m_selection; }
    // The drag timer's work, every 20 ms from a press to its release.
    void tmrDrag_Timer();

    QWidget* picChart;
    QCheckBox* chkAlwaysNew;
    QLabel* lblStartDate;
    QLabel* lblEndDate;
    QTimer* tmrDrag;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void picChart_MouseDown(QMouseEvent* event);
    void picChart_MouseMove(QMouseEvent* event);
    void picChart_MouseUp(QMouseEvent* event);
    void chkAlwaysNew_Click();

    void apply(const SelectionStep& step);
    void xorBand(double toX);
    void showBarDate(QLabel* label, const char* caption, int32_t bar);
    bool insideWindow(const QPoint& globalPosition) const;

    HistoryData m_data;
    HistorySettings m_settings;
    int16_t m_period;
    ChartGeometry m_geometry;
    SelectionTracker m_selection{m_geometry};
    QImage m_picture;
    QFont m_headingFont;
    QFont m_axisTitleFont;
    QFont m_labelFont;
    QPointF m_lastInside; // the last mouse position seen inside the window
    bool m_tellNotifyWindow = true;
};

} // namespace tqhistory
