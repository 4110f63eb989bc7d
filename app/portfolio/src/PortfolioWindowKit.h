#pragma once
// What the portfolio windows share of their building: texts between the
// system and Qt, twips to pixels, the refusal message, and the floating
// panel with a rounded frame below its title band that the mouse drags.

#include <chart/drawing/DrawingFunctions.h>
#include <print/PanelDrag.h>

#include <platform/db/database.h>
#include <platform/msgbox.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>

#include <portfolio/PortfolioRoutines.h>
#include <portfolio/PortfolioStore.h>
#include <portfolio/frmPortfolioAddEdit.h>

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QString>
#include <QTableWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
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

// Why a write failed, as a clause a message ends with its own full stop:
// the portfolio's own refusals are sentences and end in one already.
inline std::string WriteFailureClause(const std::string& error)
{
    std::string reason = platform::db::whyNotWritten(error);
    if (!reason.empty() && reason.back() == '.')
        reason.pop_back();
    return reason;
}

// An entry of the transaction dialog the portfolio could not take, and why;
// the dialog stays open with the entry.
inline void EntryNotStored(const std::string& error)
{
    critical("This transaction could not be stored: " + WriteFailureClause(error) +
                 ".\nNothing of it was stored; it is kept here to try again.",
             "Portfolio Error");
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

inline ButtonStrip MakeButtonStrip(QWidget* window, QObject* filter,
                                   const QStringList& buttons = {"New", "Edit", "Delete"})
{
    ButtonStrip strip;
    strip.bar = new QLabel(window);
    strip.bar->setObjectName("picButtonBar");
    strip.bar->setPixmap(ToolBarFunctions::DrawButtonStripPicture(buttons, kStripButtonWidth, kStripHeight, false));
    strip.bar->setGeometry(px(120), px(120), kStripButtonWidth * static_cast<int>(buttons.size()), kStripHeight);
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
                             float& highlightedX, const std::function<void(int)>& press, bool& handled,
                             int buttons = 3)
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
                                                 kStripButtonWidth, buttons, highlightedX);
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

// A date serial as the windows show it; none as an empty text.
inline std::string LongDateOrEmpty(int32_t date)
{
    return date <= 0 ? std::string() : TransactionDialog::LongDate(date);
}

// The holding a side window works on: its code, name, type, sub-type,
// position and expiry under their captions, perColumn rows to a column.
struct HoldingHeader {
    QLabel* code = nullptr;
    QLabel* name = nullptr;
    QLabel* type = nullptr;
    QLabel* subType = nullptr;
    QLabel* position = nullptr;
    QLabel* expiry = nullptr;
};

inline HoldingHeader MakeHoldingHeader(QWidget* window, int perColumn, int columnStepTwips, int valueTwips)
{
    const std::array<const char*, 6> captions = {"Ticker Code:-",     "Company Name:-",   "Security Type:-",
                                                 "Security Subtype:-", "Position Taken:-", "Expiry Date:-"};
    HoldingHeader header;
    const std::array<QLabel**, 6> ordered = {&header.code,    &header.name,     &header.type,
                                             &header.subType, &header.position, &header.expiry};
    QFont bold = window->font();
    bold.setBold(true);
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const int column = static_cast<int>(i) / perColumn;
        const int top = 720 + static_cast<int>(i) % perColumn * 300;
        auto* caption = new QLabel(captions[i], window);
        caption->setGeometry(px(120 + column * columnStepTwips), px(top), px(1700), px(280));
        auto* value = new QLabel(window);
        value->setGeometry(px(1850 + column * columnStepTwips), px(top), px(valueTwips), px(280));
        value->setFont(bold);
        *ordered[i] = value;
    }
    return header;
}

// Fills the header from the holding's summary entry: a short position in
// red, a long one in blue; an expiry on or before 1982 means none.
inline void ShowHoldingHeader(const HoldingHeader& header, int index)
{
    const auto& h = PortfolioStore::portfolioState().holding(index);
    header.code->setText(q(h.ASXCode));
    header.type->setText(q(h.SecurityType));
    header.subType->setText(q(h.SecuritySubType));
    header.position->setText(q(h.TradePosition));
    header.position->setStyleSheet(h.TradePosition.rfind('S', 0) == 0 ? "color: red" : "color: blue");
    header.name->setText(q(PortfolioRoutines::HoldingDisplayName(index, "")));
    if (h.ExpiryDate <= 30000) {
        // White and yellow would vanish on this light face; the windows
        // keep the distinction with a plain and an amber text.
        header.expiry->setText("N/A");
        header.expiry->setStyleSheet({});
    } else {
        header.expiry->setText(q(LongDateOrEmpty(h.ExpiryDate)));
        header.expiry->setStyleSheet("color: #b06000");
    }
}

// The modal date picker started on today; the picked date, 0 when cancelled.
inline int32_t PickDate(const std::function<void()>& showCalendar)
{
    programState().CalendarStartDate = programState().TodaySerial;
    programState().CalendarResultDate = 0;
    showCalendar();
    return programState().CalendarResultDate;
}

// Shows the entry panel where the user last dragged it, or centred across
// the window at (window height - panel height) / topDivisor; hidden, it is
// parked outside the window.
inline void ShowEntryPanel(QWidget* window, QWidget* panel, bool visible, double topDivisor)
{
    if (!visible) {
        panel->move(window->width(), window->height());
        panel->hide();
        return;
    }
    const auto& drag = print::panelDragState();
    if (drag.SavedLeft == 0 && drag.SavedTop == 0)
        panel->move((window->width() - panel->width()) / 2,
                    std::max(0, static_cast<int>(std::lround((window->height() - panel->height()) / topDivisor))));
    else
        panel->move(static_cast<int>(drag.SavedLeft), static_cast<int>(drag.SavedTop));
    panel->raise();
    panel->show();
}

// The strip's three buttons; Edit and Delete only beep without rows.
inline void PressNewEditDelete(int x, int rowsShown, const std::function<void()>& add, const std::function<void()>& edit,
                               const std::function<void()>& remove)
{
    switch (x / kStripButtonWidth + 1) {
    case 1:
        add();
        break;
    case 2:
        rowsShown > 0 ? edit() : platform::Beep();
        break;
    case 3:
        rowsShown > 0 ? remove() : platform::Beep();
        break;
    default:
        break;
    }
}

// The question before a dated row is deleted; True on Yes.
inline bool ConfirmDeleteRecord(const std::string& dateText)
{
    platform::Beep();
    return platform::MsgBox("Continue to delete record dated " + dateText + ".",
                            platform::MB_YesNo | platform::MB_Question, "Delete Record") == platform::IDYES;
}

// The row data (table ID) of a grid row counted from 1; 0 for an empty row.
inline int64_t GridRowId(const QTableWidget* grid, int row)
{
    const QTableWidgetItem* item = grid->item(row - 1, 0);
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

} // namespace PortfolioWindowKit
