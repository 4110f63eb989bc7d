#pragma once
// What the fundamentals windows share in placing their controls.

#include <platform/qt/fonts.h>
#include <platform/twips.h>

#include <common/ProgramState.h>

#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QComboBox>
#include <QFont>
#include <QWidget>

namespace FundamentalsInternal {

// Whole pixels of a length in twips.
inline int pixels(double twips)
{
    return static_cast<int>(platform::pixelsFromTwips(twips) + 0.5);
}

// The font the windows' twip layouts were made for.
inline QFont formFont()
{
    QFont font(platform::qt::fontFamily("MS Sans Serif"));
    font.setPointSize(8);
    return font;
}

// Brings an open one-instance window back from the task bar to the front.
inline void ShowAgain(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

// "No Style Sheet Attached" and the style sheets; the remembered one is
// selected, entry 1 when it lies beyond the list.
inline void FillStyleSheetBox(QComboBox* box)
{
    const auto& state = programState();
    box->addItem("No Style Sheet Attached");
    for (int i = 1; i <= state.StyleSheetCount && i < static_cast<int>(state.StyleSheetNames.size()); ++i)
        box->addItem(platform::qt::toQString(platform::text::trim(state.StyleSheetNames[static_cast<std::size_t>(i)])));
    if (box->count() > 1) {
        const int remembered = state.StyleSheetPosition;
        box->setCurrentIndex(remembered >= box->count() || remembered < 0 ? 1 : remembered);
    }
}

// The names of a sector or industry-group table, each holding its code.
inline void AddIndustryCodes(QComboBox* box, const IndustryCodeTable& table)
{
    for (int i = 0; i < table.Count && i < static_cast<int>(table.Entries.size()); ++i) {
        const auto& entry = table.Entries[static_cast<std::size_t>(i)];
        box->addItem(platform::qt::toQString(platform::text::trim(entry.Name)), entry.Code);
    }
}

} // namespace FundamentalsInternal
