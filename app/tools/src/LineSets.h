#pragma once
// What the analysis routines share: a set of lines being stored, the
// withdrawal of a base line that a routine replaces, and the copies of a
// set's time lines in the other panes.

#include <tools/WindowTools.h>

#include <chart/state/DrawnObjects.h>

#include <cstdint>
#include <string>

namespace tools::internal {

// The lines one routine stores, in store order. The set's head is its first
// stored line (or the base line it adopts); close() writes the number of
// lines stored into the head, so a refused line never leaves the count
// naming a line of another set.
class LineSet {
public:
    explicit LineSet(WindowTools& tools) : m_tools(tools) {}

    // An existing line (the tool's base line) heads the set.
    void adopt(int16_t line);
    // Stores a new line in the line layer of a pane; false when the store
    // refused it. With drawNow the line is also drawn into the layer at once,
    // its value label with it when labelled.
    bool add(int area, float x1, float y1, float x2, float y2, int32_t style, uint32_t colour, int16_t kind,
             int16_t lineRef = 0, float endValue = 0, const std::string& notes = {}, bool drawNow = false,
             bool labelled = false);

    int16_t head() const { return m_head; }
    int16_t last() const { return m_last; }
    int count() const { return m_count; }
    // Some line was refused.
    bool refused() const { return m_refused; }
    void close();

private:
    WindowTools& m_tools;
    int16_t m_head = 0;
    int16_t m_last = 0;
    int m_count = 0;
    bool m_refused = false;
};

// Takes a line just stored back out of the store as if it had never been
// drawn: its undo entry goes (the undo count with it when it was the last),
// the lines after it move up, and on a zoomed chart its room while zoomed
// is given back. Answers the line as it was.
chart::DrawnLine withdrawLine(WindowTools& tools, int16_t line);

// Full-height copies of the time lines first to last in every shown pane 1
// to 3 that they are not drawn in, each with its undo entry, after which
// those panes' line layers are repainted. Only the lines of the new set are
// copied, so earlier time lines are not copied again.
void copySetToPanes(WindowTools& tools, int16_t first, int16_t last);

// Teal (red 0, green 128, blue 128), the colour of the SPI master grid's
// lines and of the moon lines under it.
inline constexpr uint32_t kSPIGridColour = 0x808000;

// The moon scan and lines, and the strike-zone ladder, in the colours of
// the SPI master grid when it draws them.
bool displayMoondates(WindowTools& tools, bool spiGrid);
void drawMoonLines(WindowTools& tools, int32_t numMoonLines, bool spiGrid);
bool drawStrikeZone(WindowTools& tools, float strikePrice, float strikeInc, int16_t& numZones, bool spiGrid);

// The logical points of a routine: the X of a mouse X of a pane and the Y.
struct LogicalPoint {
    float X = 0;
    float Y = 0;
};

} // namespace tools::internal
