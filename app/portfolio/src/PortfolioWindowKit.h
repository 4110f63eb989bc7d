#pragma once
// What the portfolio windows share of their building: texts between the
// system and Qt, twips to pixels, the refusal message, and the floating
// panel with a rounded frame below its title band that the mouse drags.

#include <chart/DrawingFunctions.h>
#include <print/PanelDrag.h>

#include <platform/msgbox.h>
#include <platform/qt/qtplatform.h>
#include <platform/twips.h>

#include <common/ToolBarFunctions.h>

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QString>
#include <QTableWidget>

#include <cmath>
#include <functional>
#include <string>

namespace PortfolioWindowKit {

inline QString q(const std::string& text)
{
    return platform::qt::toQString(text);
}

inline std::string s(const QString& text)
{
    return platform::qt::fromQString(text);
}

inline int px(double twips)
{
    return static_cast<int>(std::lround(platform::pixelsFromTwips(twips)));
}

// A beep, then the message with the error icon.
inline void critical(const std::string& text, const std::string& title)
{
    platform::Beep();
    platform::MsgBox(text, platform::MB_OKOnly | platform::MB_Critical, title);
}

class RoundedPanel : public QFrame {
public:
    // keepPlace: where the user leaves the panel is kept in the drag state
    // for its next showing.
    explicit RoundedPanel(QWidget* parent, bool keepPlace = false) : QFrame(parent), m_keepPlace(keepPlace) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        QPainter painter(this);
        chart::DrawRoundedBox(painter, 1, 48, width() - 2, height() - 2);
    }
    bool event(QEvent* event) override
    {
        if (!print::DragPanel(this, event))
            return QFrame::event(event);
        if (m_keepPlace && event->type() == QEvent::MouseButtonRelease) {
            print::panelDragState().SavedLeft = static_cast<float>(x());
            print::panelDragState().SavedTop = static_cast<float>(y());
        }
        return true;
    }

private:
    bool m_keepPlace = false;
};

// The side windows of a holding share their scaffold: a New / Edit / Delete
// strip over a grid of rows, with an entry panel whose own buttons carry the
// Tag "L" and stay live while the rest of the window waits.
constexpr int kStripButtonWidth = 87;
constexpr int kStripHeight = 24;

struct ButtonStrip {
    QLabel* bar = nullptr;
    QLabel* mouseOver = nullptr;
    QLabel* selected = nullptr;
};

inline ButtonStrip MakeButtonStrip(QWidget* window, QObject* filter)
{
    const QStringList buttons = {"New", "Edit", "Delete"};
    ButtonStrip strip;
    strip.bar = new QLabel(window);
    strip.bar->setObjectName("picButtonBar");
    strip.bar->setPixmap(ToolBarFunctions::DrawButtonStripPicture(buttons, kStripButtonWidth, kStripHeight, false));
    strip.bar->setGeometry(px(120), px(120), kStripButtonWidth * 3, kStripHeight);
    strip.bar->setMouseTracking(true);
    strip.bar->installEventFilter(filter);
    strip.mouseOver = new QLabel(window);
    strip.mouseOver->setObjectName("picMouseOver");
    strip.mouseOver->setPixmap(ToolBarFunctions::DrawButtonStripPicture(buttons, kStripButtonWidth, kStripHeight, true));
    strip.mouseOver->hide();
    strip.selected = new QLabel(window);
    strip.selected->setObjectName("picSelected");
    strip.selected->hide();
    return strip;
}

// A read-only grid selected by whole rows, its mouse moves watched by filter.
inline QTableWidget* MakeRowGrid(QWidget* window, const char* name, int columns, QObject* filter)
{
    auto* grid = new QTableWidget(window);
    grid->setObjectName(name);
    grid->setColumnCount(columns);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(px(255));
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->viewport()->installEventFilter(filter);
    grid->setMouseTracking(true);
    window->installEventFilter(filter);
    window->setMouseTracking(true);
    return grid;
}

// The strip's presses and highlight, and the highlight's end when the mouse
// moves over the window or the grid. True when the event was the strip's
// press and is used up; handled tells whether the event was one of these.
inline bool ButtonStripEvent(QWidget* window, QLabel* bar, QTableWidget* grid, QObject* watched, QEvent* event,
                             float& highlightedX, const std::function<void(int)>& press, bool& handled)
{
    handled = true;
    const auto type = event->type();
    if (watched == bar) {
        if (type == QEvent::MouseButtonPress) {
            press(static_cast<int>(static_cast<QMouseEvent*>(event)->position().x()));
            return true;
        }
        if (type == QEvent::MouseMove)
            ToolBarFunctions::HighlightButtonBar(window, static_cast<float>(static_cast<QMouseEvent*>(event)->position().x()),
                                                 kStripButtonWidth, 3, highlightedX);
        return false;
    }
    if ((watched == window || (grid && watched == grid->viewport())) && type == QEvent::MouseMove) {
        ToolBarFunctions::RestoreButtonBar(window, highlightedX);
        return false;
    }
    handled = false;
    return false;
}

// Every command button but the panel's own ("L"), and the grid.
inline void EnableWindowControls(QWidget* window, QTableWidget* grid, bool enabled)
{
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->property("Tag").toString() != "L")
            button->setEnabled(enabled);
    grid->setEnabled(enabled);
}

// Text of a grid cell, rows counted from 1 as the windows count them.
inline std::string GridCell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row - 1, column);
    return item ? s(item->text()) : std::string();
}

inline void SetGridRow(QTableWidget* grid, int row)
{
    if (row >= 1 && row <= grid->rowCount())
        grid->setCurrentCell(row - 1, 0);
}

} // namespace PortfolioWindowKit
