/*
 * Shows a fixed-size dialog that lists up to twelve workspace-eligible charts in a grid, each with
 * a tick or cross in its first column, and writes the ticked ones to the workspace file named in
 * the dialog. The constructor builds the widgets and then calls Form_Load, which fills the grid
 * and records in m_listed which entry of m_charts each grid row came from. Mouse presses on the
 * grid are caught by eventFilter, converted to twips and handed to grdCharts_MouseDown, which
 * flips a row's choice. On OK, the ticked rows are mapped back through m_listed to their charts
 * before writing.
 */
#include <watch/frmWorkspace.h>

#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ToolBarFunctions.h>

#include <tqmain/tqmain.h>

#include <platform/qt/qtplatform.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>

using platform::qt::fromQString;
using platform::qt::toQString;
using platform::text::trim;

namespace {

// One header row plus twelve data rows; the grid height is sized for all thirteen.
constexpr int kWorkspaceGridRows = 13;

// Converts twips to whole pixels by rounding; with 15 twips per pixel, 300 twips give 20 pixels.
int workspacePx(double twips)
{
    return int(std::lround(twips / platform::kTwipsPerPixel));
}

// The ticked box and the red cross.
QPixmap workspaceChoicePicture(bool chosen)
{
    QPixmap picture(13, 13);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(64, 64, 64), 1));
    painter.drawRect(0, 0, 12, 12);
    if (chosen) {
        painter.setPen(QPen(QColor(0, 128, 0), 2));
        painter.drawPolyline(QPolygon({QPoint(3, 6), QPoint(5, 9), QPoint(10, 3)}));
    } else {
        painter.setPen(QPen(QColor(220, 0, 0), 2));
        painter.drawLine(3, 3, 9, 9);
        painter.drawLine(9, 3, 3, 9);
    }
    return picture;
}

} // namespace

// Codes not listed here, including 7, give an empty string, so the cell shows blank.
std::string WorkspaceChartTypeText(int16_t chartType)
{
    switch (chartType) {
    case 1: return "Bar Chart";
    case 2: return "Line Chart";
    case 3: return "CandleStick";
    case 4: return "Channel Chart";
    case 5: return "PF Chart";
    case 6: return "Continuation";
    case 8: return "Swing Chart";
    default: return "";
    }
}

frmWorkspace::frmWorkspace(std::vector<chart::WorkspaceChart> charts, const std::string& path, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint), m_charts(std::move(charts))
{
    setWindowTitle(QStringLiteral("Save Workspace"));
    // The dialog is 24 pixels wider than the grid, leaving a 12-pixel margin on each side.
    setFixedSize(workspacePx(8400) + 24, 420);
    auto* heading = new QLabel(QStringLiteral("Choose the charts to include in the workspace"), this);
    heading->setGeometry(12, 8, 400, 18);
    auto* fileLabel = new QLabel(QStringLiteral("Workspace File:"), this);
    fileLabel->setGeometry(12, 30, 100, 18);
    Label1 = new QLabel(toQString(path), this);
    Label1->setGeometry(112, 30, workspacePx(8400) - 100, 18);
    grdCharts = new QTableWidget(kWorkspaceGridRows - 1, 6, this);
    grdCharts->setGeometry(12, 54, workspacePx(8400), workspacePx(300) * kWorkspaceGridRows + 4);
    grdCharts->verticalHeader()->hide();
    grdCharts->verticalHeader()->setDefaultSectionSize(workspacePx(300));
    grdCharts->horizontalHeader()->setFixedHeight(workspacePx(300));
    grdCharts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCharts->setSelectionMode(QAbstractItemView::NoSelection);
    grdCharts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdCharts->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdCharts->viewport()->installEventFilter(this);
    labNotes = new QLabel(this);
    labNotes->setWordWrap(true);
    labNotes->setGeometry(12, 54 + workspacePx(300) * kWorkspaceGridRows + 10, workspacePx(8400), 40);
    chkHoldWarning = new QCheckBox(QStringLiteral("Don't display overwrite warning"), this);
    // The overwrite-warning box is created but stays hidden.
    chkHoldWarning->hide();
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setGeometry(width() - 200, height() - 40, 90, 30);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setGeometry(width() - 102, height() - 40, 90, 30);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    MiscFunctions::EscapeClicks(btnCancel);
    // Form_Load runs last because it fills grdCharts and labNotes, which must already exist.
    Form_Load();
}

void frmWorkspace::Form_Load()
{
    if (QWidget* main = mainWindowLink().mdiMainStartup)
        CenterWindow(static_cast<QWidget*>(this), main);
    // The chart-type column takes a little of the source file's width, so
    // that "Channel Chart" and "Continuation" fit.
    const int widths[] = {250, 1050, 1050, 1300, 4750, 0};
    // Column 5 is hidden and holds the screen number, so each row keeps it without showing it.
    const char* headings[] = {" ", "Symbol", "Period", "Chart Type", "Source File", ""};
    grdCharts->clearContents();
    for (int c = 0; c < 6; ++c) {
        grdCharts->setColumnWidth(c, workspacePx(widths[c]));
        auto* head = new QTableWidgetItem(QString::fromLatin1(headings[c]));
        head->setTextAlignment((c == 4 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        grdCharts->setHorizontalHeaderItem(c, head);
    }
    grdCharts->setColumnHidden(5, true);
    labNotes->setText(QStringLiteral("Note: Charts displayed by a portfolio or a Market Report list can not be saved in a "
                                     "workspace file. To view these files "
                                     "load the respective portfolio or Market "
                                     "Report and use the appropriate 'Show Chart' button."));
    m_listed.clear();
    // Ineligible charts are skipped and do not use up a row. For example, if only charts 0 and 2
    // are eligible, m_listed becomes {0, 2}, and grid row 2 maps to m_charts[2].
    for (std::size_t i = 0; i < m_charts.size() && int(m_listed.size()) < kWorkspaceGridRows - 1; ++i) {
        const chart::WorkspaceChart& chart = m_charts[i];
        if (!chart::WorkspaceEligible(chart))
            continue;
        m_listed.push_back(i);
        const int row = int(m_listed.size()) - 1;
        const std::string cells[] = {"", platform::text::upper(trim(chart.LoadedSymbol)),
                                     chart::WorkspacePeriodText(chart.Period), WorkspaceChartTypeText(chart.ChartType),
                                     trim(chart.SourceFile), std::to_string(chart.ScreenNumber)};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(toQString(cells[c]));
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            grdCharts->setItem(row, c, item);
        }
        // setChoice counts rows from 1, so grid row index 0 is row 1; every listed chart starts
        // ticked.
        setChoice(row + 1, true);
    }
    if (!m_listed.empty())
        grdCharts->setCurrentCell(0, 0);
}

// The 1 or 0 in UserRole is what chosen() reads back; the picture only shows that state. Rows with
// no item are ignored.
void frmWorkspace::setChoice(int row, bool chosen)
{
    QTableWidgetItem* item = grdCharts->item(row - 1, 0);
    if (!item)
        return;
    item->setData(Qt::UserRole, chosen ? 1 : 0);
    item->setData(Qt::DecorationRole, workspaceChoicePicture(chosen));
    item->setTextAlignment(Qt::AlignCenter);
}

bool frmWorkspace::chosen(int row) const
{
    const QTableWidgetItem* item = grdCharts->item(row - 1, 0);
    return item && item->data(Qt::UserRole).toInt() == 1;
}

// Uses the same 1-based rows as setChoice; a missing cell gives an empty string.
std::string frmWorkspace::cellText(int row, int column) const
{
    const QTableWidgetItem* item = grdCharts->item(row - 1, column);
    return item ? fromQString(item->text()) : std::string();
}

void frmWorkspace::grdCharts_MouseDown(int button, int x, int y)
{
    // Only left-button presses within the first 300 twips across toggle a row; x and y arrive in
    // twips from eventFilter.
    if (button != 1 || x >= 300)
        return;
    // Each row is 300 twips high in viewport coordinates, so y = 650 gives 650 / 300 = 2 and row
    // 3. Presses below the last listed row are ignored.
    const int row = int(y / 300) + 1;
    if (row < 1 || row > listedCount())
        return;
    setChoice(row, !chosen(row));
}

void frmWorkspace::btnOK_Click()
{
    WSFileName = trim(fromQString(Label1->text()));
    std::vector<chart::WorkspaceChart> chosenCharts;
    // Grid row r maps to m_charts[m_listed[r - 1]], so charts that were skipped as ineligible can
    // never be written.
    for (int row = 1; row <= listedCount(); ++row)
        if (chosen(row))
            chosenCharts.push_back(m_charts[m_listed[std::size_t(row - 1)]]);
    // When nothing is ticked, no file is written and m_saved is 0; the dialog is still accepted.
    m_saved = chosenCharts.empty() ? 0 : chart::WriteWorkspace(WSFileName, chosenCharts);
    accept();
}

void frmWorkspace::btnCancel_Click()
{
    reject();
}

bool frmWorkspace::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdCharts->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Any button other than the left one is passed as 2, which grdCharts_MouseDown ignores.
        grdCharts_MouseDown(mouse->button() == Qt::LeftButton ? 1 : 2,
                            int(platform::twipsFromPixels(mouse->position().x())),
                            int(platform::twipsFromPixels(mouse->position().y())));
        // Returning true consumes the press, so the table never changes its own current cell or
        // selection on a click.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
