#pragma once
// Controls the record editor and the merge window place by hand at fixed
// positions, and the DD-MMM-YYYY text their date labels show.

#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <QLabel>
#include <QPushButton>

#include <cstdint>
#include <functional>
#include <string>

namespace DataManagerControls {

inline QLabel* placedLabel(QWidget* parent, const QString& text, int x, int y, int width, int height = 22)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, height);
    return label;
}

// A label framed like a read-only box, for dates and paths.
inline QLabel* sunkenLabel(QWidget* parent, const QString& text, int x, int y, int width, int height = 24)
{
    auto* label = placedLabel(parent, text, x, y, width, height);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

inline QPushButton* placedButton(QWidget* parent, const QString& text, int x, int y, int width, int height = 24)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(x, y, width, height);
    return button;
}

// Empty for date 0.
inline std::string dateLabelText(int32_t date)
{
    return date > 0 ? CalendarFunctions::FormatDateWithPattern(date, "DD-MMM-YYYY") : std::string();
}

// A fixed-size modal window with a title and a close button only.
inline constexpr Qt::WindowFlags kFixedDialog = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// The calendar shown modally over parent; windows keep it in a member that
// tests replace by a scripted pick.
inline std::function<void()> modalCalendar(QWidget* parent)
{
    return [parent] {
        frmCalendar calendar(parent);
        calendar.exec();
    };
}

// The date picked with the calendar starting at start (0: today), or 0 when
// the calendar was cancelled.
inline int32_t pickCalendarDate(const std::function<void()>& showCalendar, int32_t start)
{
    auto& state = programState();
    state.CalendarStartDate = start;
    state.CalendarResultDate = 0;
    if (showCalendar)
        showCalendar();
    return state.CalendarResultDate;
}

} // namespace DataManagerControls
