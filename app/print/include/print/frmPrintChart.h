#pragma once
// The chart printing window ("Print Preview"): the chart's picture under an
// editable title, printed on the printer inside margins kept in the main
// INI ("PrintChartT", "PrintChartL", "PrintChartR", "PrintChartB",
// "PrintChartOrient"), or saved as a JPEG or bitmap file with a caption in
// its corner. The chart window hands its chart over through
// DrawChartOnPrintForm.

#include <QImage>
#include <QSize>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRadioButton;

namespace print {

// Paints the chart into a white picture of the given size.
using ChartPainter = std::function<void(QPainter& painter, QSize size)>;

// Shows the window (made on first use, modeless, maximised) with the chart
// drawn into its picture, the title and the "Last:-" values line.
void DrawChartOnPrintForm(const ChartPainter& draw, const std::string& title, const std::string& values);

// The margins of a chart print in printer pixels: centimetres / 2.54 times
// the dots per inch (horizontal for left and right, vertical for top and
// bottom); a margin of exactly 0 becomes 100 pixels.
struct ChartMargins {
    float Top = 0;
    float Left = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};
ChartMargins ChartPrintMargins(double topCm, double leftCm, double rightCm, double bottomCm, int32_t horizontalDpi,
                               int32_t verticalDpi);

// Where a chosen save path writes: a bitmap under the chosen name when the
// file name holds ".BMP" (any case), else a JPEG named by the file name up
// to its first "." and ".JPG", in the chosen folder; no path when that
// leaves no name (".jpg").
struct PictureTarget {
    bool Bitmap = false;
    std::string Path;
};
PictureTarget ChartPictureTarget(const std::string& chosenPath);

class frmPrintChart : public QWidget {
public:
    explicit frmPrintChart(QWidget* parent = nullptr);

    // What DrawChartOnPrintForm does to an open window.
    void ShowChart(const ChartPainter& draw, const std::string& title, const std::string& values);
    // The picture as shown and printed.
    const QImage& picture() const { return m_picture; }
    // The picture as "Save" writes it: with the caption "TQ-Tarnwick, ",
    // the title and the values at its top left.
    QImage captionedPicture() const;

    void Form_Load();
    void Form_Unload();
    void btnPageSetup_Click();
    void btnPageSetupOK_Click();
    void optOrientation_Click(int index);
    void btnPrint_Click();
    void btnPrintToFile_Click();

    std::array<QLabel*, 1> Label1{};
    QLineEdit* txtChartTitle = nullptr;
    QLabel* labChartValues = nullptr;
    QPushButton* btnPageSetup = nullptr;
    QLabel* imgOrient = nullptr;
    QPushButton* btnPrintToFile = nullptr;
    QPushButton* btnPrint = nullptr;
    QWidget* Picture1 = nullptr;
    QFrame* Picture2 = nullptr;
    std::array<QLineEdit*, 4> txtMargin{};
    std::array<QRadioButton*, 2> optOrientation{};
    QLabel* imgLandscape = nullptr;
    QLabel* imgPortrait = nullptr;
    QLabel* labSelectedPrinter = nullptr;
    QPushButton* btnPageSetupOK = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Draws the chart into Picture1 at its size.
    void redrawPicture();

    ChartPainter m_draw;
    QImage m_picture;
};

} // namespace print
