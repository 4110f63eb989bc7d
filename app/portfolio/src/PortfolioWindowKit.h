#pragma once
// What the portfolio windows share of their building: texts between the
// system and Qt, twips to pixels, the refusal message, and the floating
// panel with a rounded frame below its title band that the mouse drags.

#include <chart/DrawingFunctions.h>
#include <print/PanelDrag.h>

#include <platform/msgbox.h>
#include <platform/qt/qtplatform.h>
#include <platform/twips.h>

#include <QEvent>
#include <QFrame>
#include <QPainter>
#include <QString>

#include <cmath>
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

} // namespace PortfolioWindowKit
