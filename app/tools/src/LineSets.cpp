/*
 * Keeps the lines that one analysis routine stores together as a set, and tidies the store around
 * such sets. LineSet::add stores each line through StoreTheLine and takes growth of LineCount as
 * the only sign of success. It also tracks the set's head, last line and count, and close then
 * writes that count into the head's NumInSet. withdrawLine removes a stored line by moving every
 * later line down one index and patching the undo list, the selection and the zoom room.
 * copySetToPanes takes the head and last of a closed set and appends full-height copies of its
 * time lines to the other shown panes.
 */
#include "LineSets.h"

#include <chart/drawing/DrawingFunctions.h>
#include <chart/state/ChartState.h>
#include <chart/state/ObjectLayers.h>
#include <chart/windows/frmDisplayScreen.h>

#include <algorithm>

namespace tools::internal {

// Adopting 0 leaves the set empty, so the first stored line becomes its head; a positive line
// counts as the set's first member.
void LineSet::adopt(int16_t line)
{
    m_head = line;
    m_last = line;
    m_count = line > 0 ? 1 : 0;
}

bool LineSet::add(int area, float x1, float y1, float x2, float y2, int32_t style, uint32_t colour, int16_t kind,
                  int16_t lineRef, float endValue, const std::string& notes, bool drawNow, bool labelled)
{
    chart::DrawnObjects& o = m_tools.objects();
    // Every line of a set is a new line, whatever line is selected.
    const int16_t selected = o.SelectedLine;
    o.SelectedLine = 0;
    // StoreTheLine reports nothing back, so success is read from LineCount having grown; a refused
    // line leaves it unchanged.
    const int16_t before = o.LineCount;
    m_tools.store().StoreTheLine(int16_t(area), chart::LayerId::DrawnLines, x1, y1, x2, y2, style, 0,
                                 int32_t(colour), kind, lineRef, 1, endValue, notes);
    o.SelectedLine = selected;
    const bool stored = o.LineCount > before;
    if (drawNow) {
        // Drawn at once even when refused: the next repaint shows the store.
        frmDisplayScreen& window = m_tools.window();
        const chart::ChartSettings settings = window.operations().drawingSettings();
        chart::LayerDC dc = chart::ReopenMetaFile(m_tools.state().Layers.at(area, chart::LayerId::DrawnLines),
                                                  window.operations().env(settings, area));
        chart::LineLabel label;
        label.ShowValue = labelled;
        // Unlabelled lines carry endValue as it is; labelled ones take the value LineLabelValue
        // works out from the pane, y2 and endValue.
        label.Value = labelled ? chart::LineLabelValue(m_tools.state(), area, y2, endValue) : endValue;
        label.Label = notes;
        label.AtLeftEdge = window.VertDisplayArea && !window.VertDisplayArea->isHidden();
        int32_t width = 0;
        chart::DrawChartLine(dc, x1, y1, x2, y2, style, width, colour, label);
    }
    if (!stored) {
        m_refused = true;
        return false;
    }
    // A stored line is taken to be the one at LineCount, and it becomes the head only when nothing
    // was adopted.
    if (m_head == 0)
        m_head = o.LineCount;
    m_last = o.LineCount;
    ++m_count;
    return true;
}

void LineSet::close()
{
    chart::DrawnObjects& o = m_tools.objects();
    // An empty set (head 0) writes nothing, and the count written includes an adopted base line.
    if (m_head > 0 && m_head <= o.LineCount)
        o.Lines[std::size_t(m_head)].NumInSet = int16_t(m_count);
}

chart::DrawnLine withdrawLine(WindowTools& tools, int16_t line)
{
    chart::ChartState& s = tools.state();
    chart::DrawnObjects& o = s.Objects;
    if (line < 1 || line > o.LineCount)
        return {};
    const chart::DrawnLine gone = o.Lines[std::size_t(line)];
    const int16_t entry = gone.UndoIndex;
    // Only the top undo entry lowers UndoCount; an entry lower down is zeroed in place and the
    // count stays.
    if (entry > 0 && entry <= o.UndoCount && entry <= chart::kUndoEntries) {
        o.UndoList[std::size_t(entry)] = 0;
        if (entry == o.UndoCount)
            --o.UndoCount;
    }
    for (int i = line; i < o.LineCount; ++i)
        o.Lines[std::size_t(i)] = o.Lines[std::size_t(i + 1)];
    o.Lines[std::size_t(o.LineCount)] = chart::DrawnLine{};
    --o.LineCount;
    // A selected later line follows the shift, so in that example selected 5 becomes 4; selecting
    // the withdrawn line itself is dropped.
    if (o.SelectedLine == line)
        o.SelectedLine = 0;
    else if (o.SelectedLine > line)
        --o.SelectedLine;
    // Storing it took one line of the room left while zoomed.
    if (s.ZoomedDisplay != 0 && o.BackupLinesFree < chart::kMaxLines)
        ++o.BackupLinesFree;
    return gone;
}

void copySetToPanes(WindowTools& tools, int16_t first, int16_t last)
{
    chart::DrawnObjects& o = tools.objects();
    if (first < 1 || last < first)
        return;
    last = std::min(last, o.LineCount);
    for (int area = chart::DisplayAreaId::Indicator; area <= chart::DisplayAreaId::Volume; ++area) {
        if (!tools.layers().paneVisible(area))
            continue;
        for (int i = first; i <= last; ++i) {
            const chart::DrawnLine source = o.Lines[std::size_t(i)];
            // Lines already in this pane, and lines that IsCopiedTimeLine rejects for their own
            // pane, are not copied.
            if (source.DisplayArea == area || !chart::LineKind::IsCopiedTimeLine(source.LineKind, source.DisplayArea))
                continue;
            // A full store ends this pane's copying, but the pane is still repainted and later
            // panes still try.
            if (o.LineCount >= chart::kMaxLines)
                break;
            chart::DrawnLine copy = source;
            copy.Y1 = 0;
            copy.Y2 = chart::kLogicalExtent;
            copy.DisplayArea = int16_t(area);
            copy.NumInSet = 1;
            copy.UndoIndex = tools.store().PushUndo(chart::UndoKind::Line);
            // Copies go after last, so the fixed range first..last never picks up a copy made in
            // this call.
            o.Lines[std::size_t(++o.LineCount)] = copy;
        }
        tools.RePaintLines(area, chart::LayerId::DrawnLines, true);
    }
}

} // namespace tools::internal
