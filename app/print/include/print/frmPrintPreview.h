#pragma once
// The report preview: a sample of the report the engine holds (PrintPreview.h)
// in two grids, the headings and the body, under the report's title and
// over its footer, in the report's fonts or a small overview font (Zoom),
// with the columns scrolled sideways. Print and Cancel leave the answer in
// the engine's PreviewCancelled. It reads the engine's buffers and settings
// and changes none of them but that flag.

#include <QDialog>

#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QTableWidget;

// Width in twips of a preview column measured at `headingWidth` and
// `bodyWidth` printer pixels: 5.2 twips a pixel, 3.5 when zoomed out.
int32_t PreviewColumnTwips(int16_t zoom, int32_t headingWidth, int32_t bodyWidth);
// The column scroll bar's maximum for a report of `columns` columns.
int PreviewScrollMaximum(int16_t columns);

class frmPrintPreview : public QDialog {
public:
    explicit frmPrintPreview(QWidget* parent = nullptr);

    void Form_Load();
    void btnZoom_Click();
    void HScroll1_Change(int value);
    void btnPrint_Click();
    void btnCancel_Click();

    int16_t PreviewZoom() const { return m_zoom; }

    QLabel* Label1 = nullptr;
    QPushButton* btnZoom = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnCancel = nullptr;
    QFrame* PicPrintPreview = nullptr;
    QLabel* labTitle = nullptr;
    QFrame* LineTitle = nullptr;
    QFrame* Line1 = nullptr;
    QFrame* Line2 = nullptr;
    QTableWidget* grdHeader = nullptr;
    QTableWidget* grdData = nullptr;
    QLabel* labFooter = nullptr;
    QScrollBar* HScroll1 = nullptr;

private:
    int16_t m_zoom = 0;
};
