#pragma once
// The floating tool tip of the main window's status-bar toggles: a
// borderless pale-yellow window with one label, placed above the toggle the
// mouse is over. At most one is open; moving the mouse onto it, onto the
// status bar or over a chart pane closes it.

#include <QWidget>

#include <string>

class QLabel;

namespace tools {

class frmFloatToolTip : public QWidget {
public:
    // The open tip, or null: the program's open-window flag of the tip.
    static frmFloatToolTip* openWindow();
    // Unloads the open tip, if any.
    static void unload();

    // Shows `text` with the tip's left edge at `left` and, when the tip was
    // not already showing, its bottom edge 80 twips above `bottom` (screen
    // pixels). The width follows the text.
    static frmFloatToolTip* ShowTip(QWidget* owner, const std::string& text, int left, int bottom);

    QLabel* labToolTip = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    explicit frmFloatToolTip(QWidget* owner);
    ~frmFloatToolTip() override;
};

} // namespace tools
