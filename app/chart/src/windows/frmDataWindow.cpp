#include <chart/windows/frmDataWindow.h>

#include <common/MainWindowLink.h>
#include <common/ToolBarFunctions.h>

#include <platform/qt/qtplatform.h>
#include <platform/twips.h>

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kChangeRow = 7;
constexpr int kBaseRows = 9;

int px(double twips)
{
    return static_cast<int>(std::lround(twips / platform::kTwipsPerPixel));
}

// An arrow up (rise, green), down (fall, red) or a bar (no change, grey).
QPixmap changePicture(int kind)
{
    QPixmap picture(11, 11);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (kind == 0) {
        painter.setBrush(QColor(0, 128, 0));
        painter.drawPolygon(QPolygon({QPoint(5, 0), QPoint(11, 10), QPoint(0, 10)}));
    } else if (kind == 1) {
        painter.setBrush(QColor(255, 0, 0));
        painter.drawPolygon(QPolygon({QPoint(0, 1), QPoint(11, 1), QPoint(5, 11)}));
    } else {
        painter.setBrush(QColor(128, 128, 128));
        painter.drawRect(1, 4, 9, 3);
    }
    return picture;
}

QPointer<frmDataWindow>& theWindow()
{
    static QPointer<frmDataWindow> window;
    return window;
}

} // namespace

frmDataWindow::frmDataWindow(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Data Window"));
    grdData = new QTableWidget(this);
    grdData->setColumnCount(2);
    grdData->horizontalHeader()->hide();
    grdData->verticalHeader()->hide();
    grdData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdData->setSelectionMode(QAbstractItemView::NoSelection);
    grdData->setFocusPolicy(Qt::NoFocus);
    grdData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int kind = 0; kind < 3; ++kind)
        imgChange[static_cast<std::size_t>(kind)] = changePicture(kind);
    picChange = new QLabel(grdData->viewport());
    picChange->setFrameShape(QFrame::NoFrame);
    picChange->setPixmap(imgChange[2]);
    picChange->resize(imgChange[2].size());
    layOut(false);
}

frmDataWindow* frmDataWindow::instance(bool create)
{
    QPointer<frmDataWindow>& window = theWindow();
    if (!window && create) {
        window = new frmDataWindow(mainWindowLink().mdiMainStartup);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowFlag(Qt::WindowStaysOnTopHint);
        // Over the chart area's corner, clear of the menus and tool bars.
        window->move(ToolBarFunctions::ChartAreaTopLeft() + QPoint(20, 5));
    }
    return window.data();
}

void frmDataWindow::unload()
{
    if (QPointer<frmDataWindow>& window = theWindow())
        window->close();
}

std::function<void()>& frmDataWindow::unloadHook()
{
    static std::function<void()> hook;
    return hook;
}

void frmDataWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted() && unloadHook())
        unloadHook()();
}

void frmDataWindow::layOut(bool large)
{
    m_columnWidths = large ? std::array<double, 2>{900, 1100} : std::array<double, 2>{750, 900};
    m_minRowHeight = large ? 300 : 220;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(large ? 12 : 9);
    grdData->setFont(font);
    grdData->setStyleSheet(QStringLiteral("QTableWidget::item { padding: 0px 1px; }"));
    grdData->setColumnWidth(0, px(m_columnWidths[0]));
    grdData->setColumnWidth(1, px(m_columnWidths[1]));
    grdData->verticalHeader()->setMinimumSectionSize(px(m_minRowHeight));
    grdData->verticalHeader()->setDefaultSectionSize(px(rowHeightTwips()));
    const int width = px(m_columnWidths[0] + m_columnWidths[1] + 65);
    resize(width, 9 * px(rowHeightTwips()) + 2);
    grdData->setGeometry(0, 0, width - px(65), height());
}

int frmDataWindow::cellMargins() const
{
    // The item's padding (one pixel each side) and the style's text margin
    // on either side of the text, and the grid line.
    const int textMargin = grdData->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grdData) + 1;
    return 2 + 2 * textMargin + 1;
}

double frmDataWindow::rowHeightTwips() const
{
    const double h = m_minRowHeight + 18;
    return h < 200 ? 240 : h;
}

void frmDataWindow::fill(const std::vector<std::pair<std::string, std::string>>& rows, int changePicture)
{
    grdData->clearContents();
    grdData->setRowCount(static_cast<int>(std::max<std::size_t>(rows.size(), kBaseRows)));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        grdData->setItem(r, 0, new QTableWidgetItem(platform::qt::toQString(row.first)));
        auto* value = new QTableWidgetItem(platform::qt::toQString(row.second));
        // Right-aligned, clear of the change picture at the cell's left.
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdData->setItem(r, 1, value);
    }
    m_shownPicture = changePicture >= 0 && changePicture <= 2 ? changePicture : 2;
    picChange->setPixmap(imgChange[static_cast<std::size_t>(m_shownPicture)]);

    // The columns are as wide as the layout says, and wider where a label
    // or a value would be cut: an indicator's label carries its settings.
    std::array<int, 2> columns{px(m_columnWidths[0]), px(m_columnWidths[1])};
    const QFontMetrics metrics(grdData->font());
    for (const auto& [label, value] : rows) {
        columns[0] = std::max(columns[0], metrics.horizontalAdvance(platform::qt::toQString(label)) + cellMargins());
        columns[1] = std::max(columns[1], metrics.horizontalAdvance(platform::qt::toQString(value)) + cellMargins());
    }
    grdData->setColumnWidth(0, columns[0]);
    grdData->setColumnWidth(1, columns[1]);

    // The height follows the rows: at least the bar's own eight.
    const double h = rowHeightTwips();
    for (int r = 0; r < grdData->rowCount(); ++r)
        grdData->setRowHeight(r, px(h));
    // The caption and borders are the window system's: the client area
    // takes the rows alone.
    const int lastRow = static_cast<int>(rows.size()) - 1;
    resize(columns[0] + columns[1] + px(65), (std::max(lastRow, 7) + 1) * px(h) + 2);
    grdData->setGeometry(0, 0, width() - px(65), this->height());
    // The picture sits 15 twips right of the first column, centred in the
    // change row.
    picChange->move(columns[0] + px(15),
                    grdData->rowViewportPosition(kChangeRow) + (grdData->rowHeight(kChangeRow) - picChange->height()) / 2);
    picChange->raise();
    update();
}

void frmDataWindow::clear()
{
    // The bar's own labels stay, so the window still reads as the data
    // window; the values and the indicators' rows go.
    std::vector<std::pair<std::string, std::string>> rows;
    for (int r = 0; r < std::min(grdData->rowCount(), kBaseRows); ++r)
        if (const std::string label = cellText(r, 0); !label.empty())
            rows.emplace_back(label, std::string());
    fill(rows, 2);
    LastRecNumber = 0;
    m_shownChart = nullptr;
}

std::string frmDataWindow::cellText(int row, int column) const
{
    const QTableWidgetItem* item = grdData->item(row, column);
    return item ? platform::qt::fromQString(item->text()) : std::string();
}

int frmDataWindow::rowCount() const
{
    return grdData->rowCount();
}
