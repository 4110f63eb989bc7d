/*
 * A fixed-size, always-on-top tool dialog that shows one series chart under a bold title, with the
 * most recently built instance registered in a function-local QPointer. The constructor registers
 * itself there and the destructor clears the registration only if it still points here. load
 * reuses the registered window or builds a new one, and unload detaches it and schedules deletion.
 * ShowQuarterlyHistoryChart reads a quarterly series for a data file and copies its dates and
 * closes into a SeriesTable. It plots them as a line in that window and then runs the window
 * modally.
 */
#include <fundamentals/frmFloatChart.h>

#include <chart/drawing/DrawingFunctions.h>
#include <chart/files/Workspaces.h>

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace {

QPointer<frmFloatChart>& openFloatChart()
{
    // A QPointer becomes null by itself when its dialog is destroyed, so the registration cannot
    // dangle after the window is deleted.
    static QPointer<frmFloatChart> window;
    return window;
}

} // namespace

frmFloatChart::frmFloatChart(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::CustomizeWindowHint)
{
    // Closing, by OK or by the title-bar button, deletes the dialog, and its destructor then
    // releases the registration.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("frmFloatChart");
    setWindowTitle("Chart");
    setFixedSize(480, 360);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    LabChartTitle = new QLabel("No Title", this);
    QFont bold = LabChartTitle->font();
    bold.setBold(true);
    LabChartTitle->setFont(bold);
    // Leaves 110 pixels on the right for the OK button at width() - 88, so at 480 pixels the title
    // is 370 wide. ShowQuarterlyHistoryChart elides its text to this same width.
    LabChartTitle->setGeometry(12, 16, width() - 110, 20);

    btnOk = new QPushButton("OK", this);
    btnOk->setGeometry(width() - 88, 10, 76, 28);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOk_Click(); });

    picChartIt = new ChartIt::SeriesChartBox(this);
    picChartIt->setBackColor(0xFFFFFF);
    // The chart sits inside the rounded box that paintEvent draws from y = 48; at 480 x 360 it is
    // 460 x 298 pixels.
    picChartIt->setGeometry(10, 54, width() - 20, height() - 62);

    move(200, 200);
    openFloatChart() = this;
}

frmFloatChart::~frmFloatChart()
{
    // A window built later may already have replaced the registration, so only a matching one is
    // cleared.
    if (openFloatChart() == this)
        openFloatChart() = nullptr;
}

frmFloatChart* frmFloatChart::openWindow()
{
    return openFloatChart();
}

frmFloatChart* frmFloatChart::load(QWidget* owner)
{
    if (frmFloatChart* window = openWindow())
        return window;
    return new frmFloatChart(owner);
}

void frmFloatChart::unload()
{
    if (frmFloatChart* window = openWindow()) {
        // The registration is cleared before the deferred delete, so a load() in between builds a
        // fresh window instead of returning the closing one.
        openFloatChart() = nullptr;
        window->close();
        window->deleteLater();
    }
}

void frmFloatChart::btnOk_Click()
{
    close();
}

void frmFloatChart::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    chart::DrawRoundedBox(painter, 2, 48, width() - 1, height() - 2);
}

void ShowQuarterlyHistoryChart(const std::string& path, QWidget* owner)
{
    const auto quarters = chart::QuarterlyHistorySeries(path);
    // With no series, no window is created or shown.
    if (!quarters)
        return;
    ChartIt::SeriesTable series;
    for (const chart::QuarterPoint& point : *quarters) {
        series.Dates.push_back(point.Date);
        series.Values.push_back(point.Close);
    }
    frmFloatChart* chartWindow = frmFloatChart::load(owner);
    chartWindow->setWindowTitle("Quarter by Quarter History Chart");
    chartWindow->picChartIt->Clear();
    ChartIt::PlotSeriesChart(*chartWindow->picChartIt, series, static_cast<int>(series.size()),
                             ChartIt::ChartStyle::Line);
    chartWindow->picChartIt->Refresh();
    // A long path keeps its start and its file name in the title; the tool
    // tip has all of it.
    const QString title = QString::fromStdString("Current Chart for " + path);
    QLabel* label = chartWindow->LabChartTitle;
    label->setText(label->fontMetrics().elidedText(title, Qt::ElideMiddle, label->width()));
    label->setToolTip(title);
    // Because of WA_DeleteOnClose, the window is deleted once closed, so chartWindow must not be
    // touched after exec returns.
    chartWindow->exec();
}
