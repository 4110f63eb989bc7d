/*
 * Draws an instrument's closing prices as a line chart in a Qt tool window and lets the user drag
 * out a date range over it. DrawHistoryChart paints the chart once into an off-screen image.
 * eventFilter paints that image onto the chart widget and hands left-button presses, moves and
 * releases to a SelectionTracker. apply carries out each tracker step: it sets the date labels,
 * draws or erases an XOR band on the image, beeps, runs the drag timer and sends the notify text
 * once a range is chosen. If the cursor leaves the window during a drag, the drag timer ends it
 * with a posted release at the last point seen inside.
 */
#include "frmHistory.h"

#include <platform/msgbox.h>
#include <platform/qt/fonts.h>
#include <platform/qt/qtplatform.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>

namespace tqhistory {

namespace Internal {

// The band colour is XORed into the picture, so drawing it twice restores the pixels beneath.
const QColor kBackground(255, 255, 255);
const QColor kPriceLine(0, 0, 255);
const QColor kGridLine(198, 198, 198);
const QColor kBand(255, 0, 0);

// Runs an event handler; a failure inside it is reported and the window
// stays.
template <class Handler>
void guarded(Handler&& handler)
{
    // Only std::exception is caught; the message box reports it and the event still counts as
    // handled.
    try {
        handler();
    } catch (const std::exception&) {
        platform::MsgBox("Error with window call back.", platform::MB_Critical, "Windows Error");
    }
}

QFont arial(int points)
{
    QFont font(platform::qt::fontFamily("Arial"));
    font.setPointSize(points);
    return font;
}

// Text whose top-left corner lies at (x, top).
void drawTextAt(QPainter& painter, double x, double top, const QString& text)
{
    // Qt draws text from its baseline, so adding the ascent turns the top edge into the baseline.
    painter.drawText(QPointF(x, top + painter.fontMetrics().ascent()), text);
}

QPen dottedGridPen()
{
    QPen pen(kGridLine);
    pen.setStyle(Qt::DotLine);
    return pen;
}

} // namespace Internal

frmHistory::frmHistory(HistoryData data, const std::string& title, const HistorySettings& settings, int16_t period)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint),
      m_data(std::move(data)),
      m_settings(settings),
      m_period(period),
      m_headingFont(Internal::arial(8)),
      m_axisTitleFont(Internal::arial(7)),
      m_labelFont(Internal::arial(7))
{
    // Closing destroys the object, so closeEvent must clear the library's pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(platform::qt::toQString(title));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Internal::kBackground);
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);

    // Negative sizes clamp to 0. The window is 30 pixels taller than the chart to hold the
    // checkbox and date labels, e.g. chartHeight 300 gives 330.
    const int width = std::max(settings.chartWidth, 0);
    const int height = std::max(settings.chartHeight, 0);
    setFixedSize(width, height + 30);
    move(settings.left, settings.top);

    picChart = new QWidget(this);
    // This matches the image DrawHistoryChart makes, which is also height + 10 tall.
    picChart->setGeometry(0, 0, width, height + 10);
    // Mouse tracking delivers moves with no button held, so the tracker also sees moves made while
    // hovering.
    picChart->setMouseTracking(true);
    // The window takes the chart widget's events through eventFilter instead of subclassing the
    // widget.
    picChart->installEventFilter(this);

    chkAlwaysNew = new QCheckBox(QStringLiteral("Always open in a new window"), this);
    chkAlwaysNew->setGeometry(5, height + 12, 200, 12);
    chkAlwaysNew->setChecked(settings.alwaysNew == 1);
    // A click writes into the library's settings, so the choice carries to the next window and
    // into later notify texts.
    connect(chkAlwaysNew, &QCheckBox::clicked, this, [this] { Internal::guarded([this] { chkAlwaysNew_Click(); }); });

    lblStartDate = new QLabel(this);
    lblStartDate->setGeometry(250, height + 12, 150, 12);
    lblEndDate = new QLabel(this);
    lblEndDate->setGeometry(400, height + 12, 150, 12);
    // Bars count from 1; with no bars both labels stay blank.
    if (m_data.barCount() > 0) {
        showBarDate(lblStartDate, "Start Date: ", 1);
        showBarDate(lblEndDate, "End Date: ", m_data.barCount());
    }

    tmrDrag = new QTimer(this);
    // Every 20 ms the timer checks whether the cursor has left the window during a drag.
    tmrDrag->setInterval(20);
    connect(tmrDrag, &QTimer::timeout, this, [this] { Internal::guarded([this] { tmrDrag_Timer(); }); });
}

bool frmHistory::DrawHistoryChart(const AxisScale& scale)
{
    const int32_t width = m_settings.chartWidth;
    const int32_t height = m_settings.chartHeight;
    // Nothing is drawn for a zero chart size, no bars or more than kMostBarsDrawn bars; the caller
    // gets false and the old picture stays.
    if (width <= 0 || height <= 0 || m_data.barCount() < 1 || m_data.barCount() > kMostBarsDrawn)
        return false;
    m_picture = QImage(width, height + 10, QImage::Format_RGB32);
    if (m_picture.isNull())
        return false;
    m_geometry = chartGeometry(width, height, m_data.barCount(), scale);
    // A new geometry gets a new tracker, so selection state from an earlier drawing is dropped.
    m_selection = SelectionTracker(m_geometry);
    const ChartGeometry& g = m_geometry;
    m_picture.fill(Internal::kBackground);

    QPainter painter(&m_picture);
    painter.setPen(Qt::black);
    painter.drawLine(g.left, g.top, g.left, g.bottom);
    painter.drawLine(g.left, g.bottom, g.right, g.bottom);

    painter.setFont(m_headingFont);
    Internal::drawTextAt(painter, 10, 2, QStringLiteral("Click and drag mouse over data to dispay a chart "));

    const QString axisTitle = QStringLiteral("Share Price");
    painter.setFont(m_axisTitleFont);
    const double titleWidth = painter.fontMetrics().horizontalAdvance(axisTitle);
    painter.save();
    // The title is written bottom to top and centred vertically: its origin is (height -
    // titleWidth) / 2 above the bottom, e.g. height 300 and width 60 give y 180.
    painter.translate(5, height - (height - titleWidth) / 2);
    painter.rotate(-90);
    Internal::drawTextAt(painter, 0, 0, axisTitle);
    painter.restore();

    painter.setFont(m_labelFont);
    const QFontMetricsF metrics(m_labelFont);
    const double textHeight = metrics.height();
    const QString firstYear = QString::number(YearOfDate(m_data.bar(1).Date));
    // The least gap between labels given is twice the pixel width of the first bar's year.
    const std::vector<int32_t> labelledBars = timeAxisBars(g, 2 * metrics.horizontalAdvance(firstYear));
    for (int32_t bar : labelledBars) {
        const double x = g.xOfBar(bar);
        const double date = m_data.bar(bar).Date;
        const QString month = platform::qt::toQString(FullMonthName(MonthOfDate(date)).substr(0, 3));
        const QString year = QString::number(YearOfDate(date));
        painter.setPen(Qt::black);
        painter.drawLine(QPointF(x, g.bottom), QPointF(x, g.bottom + 3));
        Internal::drawTextAt(painter, x - metrics.horizontalAdvance(month) / 2, g.bottom + 3, month);
        // The year sits 0.8 of a line height below the month.
        Internal::drawTextAt(painter, x - metrics.horizontalAdvance(year) / 2, g.bottom + 3 + 0.8 * textHeight,
                             year);
        // The first labelled bar gets a tick mark but no grid line.
        if (bar != labelledBars.front()) {
            painter.setPen(Internal::dottedGridPen());
            painter.drawLine(QPointF(x, g.bottom), QPointF(x, g.top));
        }
    }

    const std::vector<PriceLabel> priceLabels = priceAxisLabels(g);
    for (std::size_t i = 0; i < priceLabels.size(); ++i) {
        const PriceLabel& label = priceLabels[i];
        const QString text = platform::qt::toQString(label.text);
        painter.setPen(Qt::black);
        painter.drawLine(QPointF(g.left, label.y), QPointF(g.left - 3, label.y));
        // The first price label is raised by two thirds of a line height instead of half, e.g.
        // 12-pixel text rises 8 instead of 6.
        const double raise = i == 0 ? textHeight / 1.5 : textHeight / 2;
        Internal::drawTextAt(painter, g.left - 3 - metrics.horizontalAdvance(text), label.y - raise, text);
        if (i > 0) {
            painter.setPen(Internal::dottedGridPen());
            painter.drawLine(QPointF(g.left, label.y), QPointF(g.right, label.y));
        }
    }

    QPolygonF closes;
    closes.reserve(m_data.barCount());
    // The polyline joins one closing price per bar, in bar order.
    for (int32_t bar = 1; bar <= m_data.barCount(); ++bar)
        closes.append(QPointF(g.xOfBar(bar), g.yOfPrice(m_data.bar(bar).Close)));
    painter.setPen(Internal::kPriceLine);
    painter.drawPolyline(closes);
    painter.end();

    // This only asks for a repaint; the Paint case of eventFilter copies the image onto the
    // widget.
    picChart->update();
    return true;
}

void frmHistory::closeFromCaller()
{
    // With the flag cleared, closeEvent sends no "101".
    m_tellNotifyWindow = false;
    close();
}

bool frmHistory::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != picChart)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter painter(picChart);
        painter.drawImage(0, 0, m_picture);
        // The image is the whole picture; returning true stops the widget's own paint handling.
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only the left button reaches the tracker; other buttons are taken without effect.
        if (mouse->button() == Qt::LeftButton)
            Internal::guarded([&] { picChart_MouseDown(mouse); });
        return true;
    }
    case QEvent::MouseMove:
        // Moves pass whatever buttons are held; the tracker decides what each move means.
        Internal::guarded([&] { picChart_MouseMove(static_cast<QMouseEvent*>(event)); });
        return true;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            Internal::guarded([&] { picChart_MouseUp(mouse); });
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void frmHistory::closeEvent(QCloseEvent* event)
{
    // The timer stops first, so no release is posted to a closing window.
    tmrDrag->stop();
    auto& library = historyLibrary();
    // The pointer is cleared only when it names this window, so a newer window's entry stays.
    if (library.window == this)
        library.window = nullptr;
    if (m_tellNotifyWindow)
        sendToNotifyWindow("101");
    event->accept();
}

void frmHistory::picChart_MouseDown(QMouseEvent* event)
{
    m_lastInside = event->position();
    apply(m_selection.press(event->position().x()));
}

void frmHistory::picChart_MouseMove(QMouseEvent* event)
{
    // While the button is held the window keeps getting moves from outside
    // it; the drag follows only what happens over the window, and the drag
    // timer ends it once the cursor has left.
    if (m_selection.dragging() && !insideWindow(event->globalPosition().toPoint()))
        return;
    m_lastInside = event->position();
    apply(m_selection.move(event->position().x()));
}

void frmHistory::picChart_MouseUp(QMouseEvent* event)
{
    // A release outside the window falls back to the last inside position, so the range ends where
    // the cursor left.
    const double x = insideWindow(event->globalPosition().toPoint()) ? event->position().x() : m_lastInside.x();
    apply(m_selection.release(x));
}

void frmHistory::chkAlwaysNew_Click()
{
    // The flag is written to the library's settings, not this window's copy; apply reads the flag
    // from there for each notify text.
    historyLibrary().settings.alwaysNew = chkAlwaysNew->isChecked() ? 1 : 0;
}

void frmHistory::tmrDrag_Timer()
{
    // While the cursor is inside, the real release ends the drag.
    if (insideWindow(QCursor::pos()))
        return;
    const QPointF local = m_lastInside;
    const QPointF global = picChart->mapToGlobal(local);
    // The posted release comes back through eventFilter and picChart_MouseUp, which use
    // m_lastInside because the cursor is outside.
    QCoreApplication::postEvent(picChart, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                          Qt::NoButton, Qt::NoModifier));
}

void frmHistory::apply(const SelectionStep& step)
{
    if (step.startLabelBar)
        showBarDate(lblStartDate, "Start Date: ", *step.startLabelBar);
    if (step.endLabelBar)
        showBarDate(lblEndDate, "End Date: ", *step.endLabelBar);
    // The old band is XORed away before the new one is drawn, since XORing the same rectangle
    // twice restores it.
    if (step.eraseBand)
        xorBand(*step.eraseBand);
    if (step.drawBand)
        xorBand(*step.drawBand);
    // One repaint covers both band changes.
    if (step.eraseBand || step.drawBand)
        picChart->update();
    if (step.beep)
        platform::Beep();
    if (step.startTimer)
        tmrDrag->start();
    if (step.stopTimer)
        tmrDrag->stop();
    // chosen holds the first and last bar numbers; their dates, the always-new flag as it now
    // stands and the period make the text.
    if (step.chosen) {
        const std::string text = HistoryNotifyText(m_data.bar(step.chosen->first).Date,
                                                   m_data.bar(step.chosen->second).Date,
                                                   historyLibrary().settings.alwaysNew, m_period);
        // When no notify window takes the text (notify window 0), the text becomes the window
        // title.
        if (!sendToNotifyWindow(text))
            setWindowTitle(platform::qt::toQString(text));
    }
}

void frmHistory::xorBand(double toX)
{
    // The band runs from the anchor to toX in either direction, rounded to whole pixels, e.g.
    // anchor 120.4 and toX 80.6 fill 81 to 120.
    const int from = static_cast<int>(std::lround(std::min(m_selection.anchorX(), toX)));
    const int to = static_cast<int>(std::lround(std::max(m_selection.anchorX(), toX)));
    QPainter painter(&m_picture);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(QRect(QPoint(from, m_geometry.top), QPoint(to, m_geometry.bottom)), Internal::kBand);
}

void frmHistory::showBarDate(QLabel* label, const char* caption, int32_t bar)
{
    // The caption is taken as Latin-1; the date goes through the platform's string conversion.
    label->setText(QString::fromLatin1(caption) + platform::qt::toQString(labelDate(m_data.bar(bar).Date)));
}

bool frmHistory::insideWindow(const QPoint& globalPosition) const
{
    // frameGeometry includes the title bar and border, so a point on the frame counts as inside.
    return frameGeometry().contains(globalPosition);
}

} // namespace tqhistory
