#pragma once
// The pictures of the main window's tool bars and of the small windows,
// drawn here with QPainter: a raised button face with a small sign of what
// the button does, greyed when the button is disabled.

#include <QPixmap>
#include <QString>

namespace ShellPictures {

// The main tool bar's button (0 to 39), 21 by 21 pixels (35: 23 by 19).
QPixmap MainToolBarPicture(int button, bool enabled);
// A button of the third tool bar (0 to 16).
QPixmap ThirdToolBarPicture(int button, bool enabled);
// The index-futures tool bar's tick-chart picture (ImgTB2Halvern), 21 by
// 21 pixels: a line of ticks.
QPixmap TickChartPicture();
// The status bar's panel toggle 0 to 4 (indicator arrows, chart
// statistics, the chart, My Indicators, trade planner), 18 by 18 pixels.
QPixmap PanelTogglePicture(int toggle, bool enabled);
// The note pad's tool-bar buttons: 0 open, 1 save, 2 cut, 3 copy, 4 paste,
// 5 find, 6 exit.
QPixmap NotePadPicture(int button);
// A picture of the given size for a window's background panel: a soft
// gradient in the program's blues.
QPixmap PanelPicture(int width, int height);
// The emblem of the start page's title panel.
QPixmap TitleEmblem(int size);

} // namespace ShellPictures
