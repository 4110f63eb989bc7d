#pragma once
// The chart-information panel of a chart window (display area 5): what the
// window asks of it. The panel's pages (statistics, notes, profile, trade
// planner) belong to the trade-planning module, which lies above the chart
// layer: it installs the window table's InformationPanels factory once, and
// each new chart window builds its panel from it. A window without one
// shows an empty panel.

#include <cstdint>

class QWidget;

namespace chart {

class InformationPanel {
public:
    virtual ~InformationPanel() = default;

    // The panel's widget; the window keeps it over the whole of display
    // area 5.
    virtual QWidget* widget() = 0;
    // Lays the title bar and the pages out in the panel's current size; a
    // screen lower than 11000 twips gets the small-screen arrangement.
    virtual void layoutPages(double screenHeightTwips) = 0;
    // Refills grids of the Chart page: 1 the statistics, 2 the fundamental
    // summary, 3 the displayed indicators, any other value all three.
    virtual void populate(uint8_t what) = 0;
    // Shows page 0 Chart, 1 Notes, 2 Profile or 3 Planner (any other value
    // none); with page 1 and isRecFile the notes page makes market reports.
    virtual void selectPage(int16_t page, bool isRecFile) = 0;
    // Typed notes not yet saved, and the question that offers to save them.
    virtual bool notesChanged() const = 0;
    virtual void askSaveChartNotes() = 0;
    virtual void hideCueCard() = 0;
};

} // namespace chart
