#pragma once
// An image without a picture: invisible, a click its only event. The data
// manager's windows hide support features behind such spots.

#include <QWidget>

#include <functional>
#include <utility>

namespace DataManagerInternal {

class HotSpot : public QWidget {
public:
    HotSpot(QWidget* parent, std::function<void()> click) : QWidget(parent), m_click(std::move(click)) {}

protected:
    void mousePressEvent(QMouseEvent*) override { m_click(); }

private:
    std::function<void()> m_click;
};

} // namespace DataManagerInternal
