// The option zone analysis: strike lines of the earliest call expiry and
// the zone statistics window that follows the active chart.

#include <tools/AnalysisTools.h>
#include <tools/WindowTools.h>
#include <tools/ZoneAnalysis.h>

#include <chart/drawing/DrawingFunctions.h>
#include <chart/state/ObjectLayers.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/DataBaseDef.h>
#include <common/DateFunctions.h>
#include <common/MainWindowLink.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>

#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include <cmath>

namespace tools {

namespace {

// Holds the one statistics window. QPointer resets itself to null when the dialog is deleted, so a
// closed window reads as absent and the next load() builds a fresh one.
QPointer<frmZAP>& openZap()
{
    static QPointer<frmZAP> window;
    return window;
}

// Right-aligned with a minimum width so the figures line up under their column headings.
QLabel* figureLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(56);
    return label;
}

} // namespace

// Falls back to the supplied expiry serial when no call rows give a date. The strikes are then
// read for every call expiry up to and including that date.
std::vector<float> EarliestCallStrikes(const std::string& code, int32_t fallbackExpiry)
{
    std::vector<float> strikes;
    if (!DataBaseDef::OpenOptionTreeDatabase())
        return strikes;
    platform::db::Database& database = DataBaseDef::sharedDatabases().OptionTreeDatabase;
    const std::string criteria = "ParentCode = ? and PutCall = ?";
    int32_t expiry = 0;
    // Rows arrive in ascending ExpiryDate order, so the first row recorded is the earliest call
    // expiry. The callback returns false after recording it.
    database.forEachRow("Select ExpiryDate from OptionTree where " + criteria + " order by ExpiryDate ASC",
                        {code, "C"}, [&](const platform::db::RowView& row) {
                            expiry = int32_t(std::floor(row.field("ExpiryDate").toDouble()));
                            return false;
                        });
    // A zero here means no call row was found, or its date floored to zero. In either case the
    // fallback date is used.
    if (expiry == 0)
        expiry = fallbackExpiry;
    // Group By StrikePrice returns each strike once, even when it is listed under several
    // expiries. This callback returns true for every row.
    database.forEachRow("Select StrikePrice From OptionTree where " + criteria +
                            " and ExpiryDate <= ? Group By StrikePrice",
                        {code, "C", expiry}, [&](const platform::db::RowView& row) {
                            strikes.push_back(float(row.field("StrikePrice").toDouble()));
                            return true;
                        });
    return strikes;
}

std::string ZapFigureText(double value, const char* format)
{
    // A zero figure is shown as "n/a". A real zero is therefore indistinguishable from a missing
    // one.
    if (value == 0)
        return "n/a";
    // The "0%" format treats the value as a fraction. For example, 0.237 becomes 23.7, is
    // formatted with "0", and shows as "24%".
    if (std::string(format) == "0%")
        return platform::formatNumber(value * 100, "0") + "%";
    return platform::formatNumber(value, format);
}

// ---- The statistics window ---------------------------------------------------------

frmZAP* frmZAP::openWindow()
{
    return openZap().data();
}

// Returns the existing window if one is open, so repeated calls reuse a single dialog rather than
// stacking copies.
frmZAP* frmZAP::load(QWidget* owner)
{
    if (frmZAP* window = openWindow())
        return window;
    auto* window = new frmZAP(owner);
    openZap() = window;
    return window;
}

void frmZAP::unload()
{
    if (frmZAP* window = openWindow())
        window->close();
}

frmZAP::frmZAP(QWidget* owner) : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("frmZAP");
    // Closing deletes the dialog. The destructor then clears the shared pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Zone Analysis Statistics");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setHorizontalSpacing(10);
    auto heading = [this](const char* text) {
        auto* label = new QLabel(text, this);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        return label;
    };
    grid->addWidget(heading("Option Category"), 0, 0);
    labCategory = new QLabel(this);
    labCategory->setObjectName("labCategory");
    grid->addWidget(labCategory, 0, 1, 1, 3);
    // Each result label gets an indexed object name. The grid below places indices 0 to 6.
    for (std::size_t i = 0; i < LabResult.size(); ++i) {
        LabResult[i] = figureLabel(this);
        LabResult[i]->setObjectName(QString("LabResult(%1)").arg(i));
    }
    grid->addWidget(heading("12 Months"), 1, 1, Qt::AlignRight);
    grid->addWidget(heading("36 Months"), 1, 2, Qt::AlignRight);
    grid->addWidget(new QLabel("Strike Zone Hit Percentage", this), 2, 0);
    grid->addWidget(LabResult[0], 2, 1);
    grid->addWidget(LabResult[1], 2, 2);
    grid->addWidget(new QLabel("Average Strike Zone Crossing", this), 3, 0);
    grid->addWidget(LabResult[2], 3, 1);
    grid->addWidget(LabResult[3], 3, 2);
    // Empty column 3 acts as a gap between the strike-zone figures and the Average True Range
    // group.
    grid->setColumnMinimumWidth(3, 16);
    grid->addWidget(heading("Average True Range"), 1, 4, 1, 3, Qt::AlignCenter);
    grid->addWidget(heading("3 Months"), 2, 4, Qt::AlignRight);
    grid->addWidget(heading("12 Months"), 2, 5, Qt::AlignRight);
    grid->addWidget(heading("36 Months"), 2, 6, Qt::AlignRight);
    grid->addWidget(LabResult[4], 3, 4);
    grid->addWidget(LabResult[5], 3, 5);
    grid->addWidget(LabResult[6], 3, 6);
    btnCancel2 = new QPushButton("Close", this);
    btnCancel2->setObjectName("btnCancel2");
    grid->addWidget(btnCancel2, 4, 6);
    connect(btnCancel2, &QPushButton::clicked, this, [this] { close(); });

    int32_t left = 0, top = 0;
    ToolBarFunctions::GetFloatWindowPosition(left, top);
    move(left, top);
}

frmZAP::~frmZAP()
{
    // The pointer is cleared only when it still refers to this instance, so a newer window
    // registered in the meantime stays tracked.
    if (openZap() == this)
        openZap() = nullptr;
}

void frmZAP::closeEvent(QCloseEvent* event)
{
    // The next floating window opens where this one was left.
    programState().FloatAutoPlayLeft = x();
    programState().FloatAutoPlayTop = y();
    QDialog::closeEvent(event);
}

void frmZAP::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    // The box is inset by 2 pixels on the top and left edges and sized 3 pixels smaller than the
    // widget.
    chart::DrawRoundedBox(painter, 2, 2, width() - 3, height() - 3);
}

void frmZAP::showFigures(const std::array<double, 8>& figures, const std::string& code)
{
    // figures[0] feeds the category line, and figures[1..7] map to LabResult[0..6] with the
    // matching format. So figures[1] is the 12-month hit percentage and figures[7] is the 36-month
    // Average True Range.
    labCategory->setText(platform::qt::toQString(platform::formatNumber(figures[0], "0") + " for " + code));
    const char* formats[] = {"0%", "0%", "0.0", "0.0", "0.00", "0.00", "0.00"};
    for (std::size_t i = 0; i < LabResult.size(); ++i)
        LabResult[i]->setText(platform::qt::toQString(ZapFigureText(figures[i + 1], formats[i])));
}

// ---- The commands ----------------------------------------------------------------------

void AutoZoneAnalysis(frmDisplayScreen& window)
{
    WindowTools* tools = WindowTools::of(window);
    if (!tools)
        return;
    chart::ChartState& s = window.state();
    // Drawn before the strike lines and the statistics window.
    DrawOptionExpiryLines(*tools);
    const int32_t start = programState().TodaySerial;
    // Gives the serial of the last day of the current month. For example, with serial 45000
    // falling on day 10 of a 31-day month: 45000 - 10 + 31 = 45021.
    const int32_t monthEnd = start - DateFunctions::SplitDate(start).day + DateFunctions::MonthLength(start);
    const std::string code = platform::text::trim(s.LoadedSymbol);
    const std::vector<float> strikes = EarliestCallStrikes(code, monthEnd);
    const ChartHeader& h = s.Header;
    // Only strikes inside the visible scale are drawn, comparing against the scale values divided
    // by 100. A strike equal to the bottom is excluded, while one equal to the top is kept. For
    // example, ScaleBottom 4500 and ScaleTop 5200 keep strikes above 45 up to 52.
    for (float strike : strikes)
        if (h.ScaleBottom / 100 < strike && strike <= h.ScaleTop / 100)
            DrawHorizLineGivenPrice(*tools, chart::LineKind::StrikeZoneLine, strike, 0, chart::PenStyle::Solid, {});
    // The lines layer is repainted only when at least one strike was read.
    if (!strikes.empty())
        window.objectLayers().RePaintLines(chart::DisplayAreaId::Price, chart::LayerId::DrawnLines, true);
    // Any nonzero value lets DisplayZap show the window.
    s.ZoneAnalysisShown = -1;
    DisplayZap(window);
}

void DisplayZap(frmDisplayScreen& window)
{
    const std::string code = platform::text::trim(window.state().LoadedSymbol);
    std::array<platform::db::Value, 8> values;
    // Shows figures only when the flag is nonzero and a record exists for the symbol. Otherwise an
    // already open window is hidden rather than closed.
    if (window.state().ZoneAnalysisShown != 0 && DataBaseDef::OpenZapRecord(code, values)) {
        std::array<double, 8> figures{};
        for (std::size_t i = 0; i < figures.size(); ++i)
            figures[i] = values[i].toDouble();
        frmZAP* zap = frmZAP::load(mainWindowLink().mdiMainStartup);
        zap->showFigures(figures, code);
        zap->adjustSize();
        zap->show();
    } else if (frmZAP* zap = frmZAP::openWindow()) {
        zap->hide();
    }
    // Lets pending show, hide and repaint events run before the caller continues.
    QCoreApplication::processEvents();
}

} // namespace tools
