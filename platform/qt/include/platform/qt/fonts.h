#pragma once
// One set of faces for every machine. The windows and charts name the
// Windows faces their layouts were measured in ("MS Sans Serif", "Arial",
// "Times New Roman", "Courier New"...); here each of them, and the
// desktop's generic names, stands for a face of the Liberation family,
// which is metric-compatible with them. Which other fonts a machine has,
// and the order its font configuration prefers them in, then changes
// nothing a window or a chart shows.

#include <QFont>
#include <QString>

#include <string_view>

namespace platform::qt {

// The Liberation family that stands for a face name, compared whatever its
// case: sans-serif faces give "Liberation Sans", serif faces "Liberation
// Serif", fixed-pitch faces "Liberation Mono", narrow faces "Liberation
// Sans Narrow". A Liberation family stays itself; any other name gives
// "Liberation Sans".
QString fontFamily(std::string_view face);

// The application's text font: Liberation Sans, 9 points.
QFont applicationFont();

// Registers the Liberation font files with the application (from the
// folders the fonts-liberation package installs into), makes every face
// name above stand for its Liberation family and sets applicationFont() as
// the application's font. Call once after the QApplication exists; false
// when no Liberation file was found, and the faces then fall back to what
// the machine has.
bool installFonts();

} // namespace platform::qt
