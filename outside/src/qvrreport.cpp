/*
 * Builds one Qt tool window that lists eight series, each with its last close and change, and
 * keeps it in a function-static QPointer. InitaliseQVRReport copies the caller's 16 floats and
 * creates the window hidden. DisplayQVRReport dates, sizes, places and shows it, and
 * CloseQVRReport closes it. On close, closeEvent writes the position into the notify box and
 * clears the pointer at once. The other calls do nothing, or answer 0 or empty, until
 * InitaliseQVRReport has made a window.
 */
#include <outside/qvrreport.h>

#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <cmath>

namespace QVRReport {

namespace {

// Caption k names the value pair at 2k and 2k + 1.
constexpr const char* kCaptions[kSeriesCount] = {"Gold",        "Oil", "AUD / USD", "S&P 500",
                                                 "S&P e-mini",  "XJO", "XTL",       "XAO"};

// NaN and infinities show as "n/a". For example, 1.23456f with 4 decimals shows "1.2346".
QString valueText(float value, int decimals)
{
    return std::isfinite(value) ? QString::number(static_cast<double>(value), 'f', decimals) : QString("n/a");
}

// The open report window; a window that closed is forgotten at once, so a
// new one can follow before the old one is deleted.
QPointer<QWidget>& openReport()
{
    // The QPointer also turns null by itself once the widget is destroyed.
    static QPointer<QWidget> window;
    return window;
}

// Currencies move in the fourth decimal, the rest in the first or second.
int decimalsOf(int series)
{
    return series == 2 ? 4 : 2;
}

class ReportWindow : public QWidget {
public:
    // With a notify box the window is owned by that box's top-level window; without one it is a
    // top-level window. m_notify is a QPointer, so a box destroyed earlier is skipped in
    // closeEvent.
    ReportWindow(const std::array<float, 2 * kSeriesCount>& values, QLineEdit* notify)
        : QWidget(notify ? notify->window() : nullptr, Qt::Tool), m_notify(notify)
    {
        setObjectName("frmQVRReport");
        setWindowTitle("Market Summary Report");
        // Closing deletes the widget later, so closeEvent clears openReport itself rather than
        // waiting for the deletion.
        setAttribute(Qt::WA_DeleteOnClose);
        auto* grid = new QGridLayout(this);
        grid->setHorizontalSpacing(18);
        labDate = new QLabel(this);
        labDate->setObjectName("labReportDate");
        QFont bold = labDate->font();
        bold.setBold(true);
        labDate->setFont(bold);
        grid->addWidget(labDate, 0, 0, 1, 3);
        const char* headings[] = {"Series", "Last", "Change"};
        for (int c = 0; c < 3; ++c) {
            auto* heading = new QLabel(headings[c], this);
            heading->setFont(bold);
            heading->setAlignment(c == 0 ? Qt::AlignLeft : Qt::AlignRight);
            grid->addWidget(heading, 1, c);
        }
        for (int k = 0; k < kSeriesCount; ++k) {
            const float close = values[static_cast<std::size_t>(2 * k)];
            const float change = values[static_cast<std::size_t>(2 * k + 1)];
            const QString closeText = valueText(close, decimalsOf(k));
            QString changeText = valueText(change, decimalsOf(k));
            // A positive change gets a "+", so 0.5 on Gold shows "+0.50". Zero and "n/a" changes
            // are left uncoloured.
            if (std::isfinite(change) && change > 0)
                changeText.prepend('+');
            auto* name = new QLabel(kCaptions[k], this);
            auto* last = new QLabel(closeText, this);
            auto* moved = new QLabel(changeText, this);
            last->setAlignment(Qt::AlignRight);
            moved->setAlignment(Qt::AlignRight);
            if (std::isfinite(change) && change != 0)
                moved->setStyleSheet(change > 0 ? "color: #008000;" : "color: #C00000;");
            grid->addWidget(name, k + 2, 0);
            grid->addWidget(last, k + 2, 1);
            grid->addWidget(moved, k + 2, 2);
            // These lines are kept so that text() can rebuild the report without reading the
            // labels back.
            m_lines[static_cast<std::size_t>(k)] = QString("%1: %2 %3").arg(kCaptions[k], closeText, changeText);
        }
        auto* close = new QPushButton("Close", this);
        close->setObjectName("btnClose");
        connect(close, &QPushButton::clicked, this, &QWidget::close);
        grid->addWidget(close, kSeriesCount + 2, 2);
    }

    void showFor(double date, int32_t left, int32_t top)
    {
        // The date is a count of days from 30 Dec 1899, and its time of day is dropped. For
        // example, 36526.5 becomes 01-Jan-2000.
        const QDate day = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(date)));
        labDate->setText("Market summary for " + day.toString("dd-MMM-yyyy"));
        adjustSize();
        // Only the pair 0, 0 selects the default place of 40, 40; a pair with just one zero is
        // used as given.
        move(left == 0 && top == 0 ? QPoint(40, 40) : QPoint(left, top));
        show();
        raise();
    }

    std::string text() const
    {
        QString all = labDate->text();
        for (const QString& line : m_lines)
            all += "\n" + line;
        return all.toStdString();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The position is read before the close goes through, giving text such as "103,40,40".
        const QPoint at = pos();
        if (m_notify)
            m_notify->setText(QString("103,%1,%2").arg(at.x()).arg(at.y()));
        // The pointer is cleared only when it still refers to this window, so a newer report is
        // never forgotten.
        if (openReport() == this)
            openReport() = nullptr;
        event->accept();
    }

private:
    QLabel* labDate = nullptr;
    QPointer<QLineEdit> m_notify;
    std::array<QString, kSeriesCount> m_lines;
};

ReportWindow* report()
{
    return static_cast<ReportWindow*>(openReport().data());
}

} // namespace

const char* SeriesCaption(int series)
{
    // A number outside 0 to 7 gives an empty caption.
    return series >= 0 && series < kSeriesCount ? kCaptions[series] : "";
}

int32_t InitaliseQVRReport(float& firstValue, QLineEdit* notifyWindow)
{
    // An open window is left as it is, and the call answers 0.
    if (report())
        return 0;
    std::array<float, 2 * kSeriesCount> values{};
    const float* from = &firstValue;
    // Reads 16 consecutive floats starting at firstValue, so the caller must have that many in
    // place.
    std::copy(from, from + values.size(), values.begin());
    openReport() = new ReportWindow(values, notifyWindow);
    return 1;
}

void DisplayQVRReport(double date, int32_t left, int32_t top)
{
    if (ReportWindow* window = report())
        window->showFor(date, left, top);
}

int32_t CloseQVRReport()
{
    if (ReportWindow* window = report())
        window->close();
    // After a close that went through, closeEvent has already cleared the pointer, so this answers
    // 0, as it does when no window was open.
    return report() ? 1 : 0;
}

std::string ReportText()
{
    return report() ? report()->text() : std::string();
}

} // namespace QVRReport
