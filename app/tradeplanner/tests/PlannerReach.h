#pragma once
// Whether the user can reach a control of the trade planner's page: the
// window tests of the panel in a chart window, in the test area and in the
// main window, ask it of every box and button.

#include <tradeplanner/TradePlanner.h>

#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>
#include <QScrollArea>
#include <QWidget>

#include <string>

namespace plannertest {

// Nothing lies over control, at its middle or at any of its corners: no
// part of it is hidden by a sibling drawn above it, such as the panel's tab
// strip over a row scrolled to the top of the page.
inline ::testing::AssertionResult uncovered(const QWidget* control, const std::string& name)
{
    const QWidget* window = control->window();
    const QRect inside = control->rect().adjusted(1, 1, -1, -1);
    for (const QPoint at : {inside.center(), inside.topLeft(), inside.topRight(), inside.bottomLeft(), inside.bottomRight()}) {
        const QWidget* top = window->childAt(control->mapTo(window, at));
        if (top != control && !control->isAncestorOf(top))
            return ::testing::AssertionFailure()
                   << name << " lies under " << (top ? top->metaObject()->className() : "nothing") << " at (" << at.x()
                   << ", " << at.y() << ")";
    }
    return ::testing::AssertionSuccess();
}

// Scrolled to (the whole control, where a text box's own scrolling would
// bring only its cursor into view), control is shown whole inside the
// page's view and every widget around it up to its window, and nothing lies
// over any part of it: the user can see it and click it.
inline ::testing::AssertionResult reachable(tradeplanner::frmChartInfo& panel, QWidget* control)
{
    const std::string name = std::string(control->metaObject()->className()) + " \"" +
                             control->property("text").toString().toStdString() + "\"";
    QScrollArea* page = panel.fmeTradePlanner;
    if (!page->widget()->isAncestorOf(control))
        return ::testing::AssertionFailure() << name << " is not on the planner's page";
    const QRect onPage(control->mapTo(page->widget(), QPoint(0, 0)), control->size());
    page->ensureVisible(onPage.center().x(), onPage.center().y(), onPage.width() / 2 + 1, onPage.height() / 2 + 1);
    if (!control->isVisible())
        return ::testing::AssertionFailure() << name << " is hidden";
    for (QWidget* around = control->parentWidget(); around; around = around->parentWidget()) {
        if (!around->rect().contains(QRect(control->mapTo(around, QPoint(0, 0)), control->size())))
            return ::testing::AssertionFailure() << name << " is cut off by its " << around->metaObject()->className();
        if (around->isWindow())
            break;
    }
    return uncovered(control, name);
}

} // namespace plannertest
