/*
 * Reads the morning report file and turns grid zones into sorted rows. Two small tool dialogs are
 * built on this. The 10:00AM report shows the two fair-value estimates and a drawn direction
 * arrow. The SPI grid hit report is a read-only two-column table. Each dialog does all its reading
 * in its constructor, so what it shows is fixed when it opens.
 */
#include <intraday/ClientReports.h>

#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace intraday {

// found is set as soon as the file could be read, even when it is refused; a refusal returns
// before any line is parsed, so the estimates stay empty and Direction keeps its initial value.
MorningReport ReadMorningReport(const std::string& path)
{
    MorningReport report;
    const auto read = platform::readOutsideTextFile(path);
    if (!read)
        return report;
    report.found = true;
    if (!read->refusal.empty()) {
        report.refusal = read->refusal;
        return report;
    }
    const std::string utf8 = platform::text::fromCp1252(read->text);
    const std::string* text = &utf8;
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Takes at most three lines and drops the CR before each LF; the <= lets an empty text, or one
    // ending in a newline, still yield a final empty line.
    while (lines.size() < 3 && at <= text->size()) {
        std::size_t end = std::min(text->find('\n', at), text->size());
        std::string line = text->substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    if (lines.size() > 0)
        report.XJOEstimate = platform::text::trim(lines[0]);
    if (lines.size() > 1)
        report.SPIEstimate = platform::text::trim(lines[1]);
    const double v = lines.size() > 2 ? platform::text::leadingNumber(lines[2]) : 0;
    // The third line's leading number picks the arrow: 2 or 1 gives 1, 0.5 or -0.9 gives 0, and -1
    // or below gives -1; a missing third line counts as 0.
    report.Direction = v >= 1 ? 1 : v > -1 ? 0 : -1;
    return report;
}

std::string MorningReportPath()
{
    return platform::paths::join({programState().ProgramFolder, "ASCII", "Report10.AM"});
}

std::vector<std::pair<std::string, std::string>> GridHitRows(std::span<const GridZone> zones)
{
    // Entries up to the first empty one; the report leaves out the last
    // filled zone as well.
    std::size_t filled = 0;
    while (filled < zones.size() && filled < 40 && zones[filled].ZonePrice != 0)
        ++filled;
    // Example: prices 5, 7, 6, 0 give filled 3 and listed 2, so rows 5 and 7 come out as 7 then 5;
    // at most 39 rows result, which the table's 39 rows hold.
    const std::size_t listed = filled == 0 ? 0 : filled - 1;
    std::vector<GridZone> rows(zones.begin(), zones.begin() + static_cast<std::ptrdiff_t>(listed));
    // Highest price first; equal prices put more hits first, and the stable sort keeps the zones'
    // order for full ties.
    std::stable_sort(rows.begin(), rows.end(), [](const GridZone& a, const GridZone& b) {
        return a.ZonePrice != b.ZonePrice ? a.ZonePrice > b.ZonePrice : a.Hits > b.Hits;
    });
    std::vector<std::pair<std::string, std::string>> texts;
    for (const GridZone& z : rows)
        texts.emplace_back(platform::formatNumber(z.ZonePrice, "0.00"), platform::formatNumber(z.Hits, "0"));
    return texts;
}

} // namespace intraday

namespace {

// The direction arrows: up green, unchanged orange, down red.
QPixmap arrow(int direction)
{
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // A positive direction gives a green up arrow, a negative one a red down arrow, and zero an
    // orange arrow pointing right, each on a transparent 48 by 48 pixmap.
    const QColor colour = direction > 0 ? QColor(0, 160, 0) : direction < 0 ? QColor(200, 0, 0) : QColor(255, 140, 0);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    QPolygonF shape;
    if (direction > 0)
        shape << QPointF(24, 2) << QPointF(46, 26) << QPointF(32, 26) << QPointF(32, 46) << QPointF(16, 46)
              << QPointF(16, 26) << QPointF(2, 26);
    else if (direction < 0)
        shape << QPointF(24, 46) << QPointF(46, 22) << QPointF(32, 22) << QPointF(32, 2) << QPointF(16, 2)
              << QPointF(16, 22) << QPointF(2, 22);
    else
        shape << QPointF(46, 24) << QPointF(22, 2) << QPointF(22, 16) << QPointF(2, 16) << QPointF(2, 32)
              << QPointF(22, 32) << QPointF(22, 46);
    p.drawPolygon(shape);
    return picture;
}

} // namespace

frmTH1000Report::frmTH1000Report(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setObjectName("frmTH1000Report");
    setWindowTitle("10:00AM Report");
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setFixedSize(285, 135);
    // The captions take what their text needs; the boxes stand after them.
    auto* xjo = new QLabel("Estimate for XJO Fair Value @ 10:30", this);
    xjo->setGeometry(10, 10, 203, 20);
    txtXJOEstimate = new QLineEdit("0000.0", this);
    txtXJOEstimate->setAlignment(Qt::AlignRight);
    txtXJOEstimate->setGeometry(215, 8, 60, 22);
    auto* spi = new QLabel("Estimate for SPI Fair Value @ 10:30", this);
    spi->setGeometry(10, 38, 203, 20);
    txtSPIEstimate = new QLineEdit("0000.0", this);
    txtSPIEstimate->setAlignment(Qt::AlignRight);
    txtSPIEstimate->setGeometry(215, 36, 60, 22);
    auto* direction = new QLabel("Estimate for SPI Market Direction", this);
    direction->setStyleSheet("font-weight: bold; color: white; background: rgb(0, 64, 128)");
    direction->setGeometry(10, 66, 190, 20);
    Image1 = new QLabel(this);
    Image1->setGeometry(80, 86, 48, 48);
    btnExit = new QPushButton("&OK", this);
    btnExit->setGeometry(215, 100, 60, 26);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::accept);

    // A refused file beeps and says why, while the boxes keep 0000.0; a missing file is silent;
    // the arrow is drawn in every case from the report's direction.
    const std::string path = intraday::MorningReportPath();
    const intraday::MorningReport report = intraday::ReadMorningReport(path);
    if (!report.refusal.empty()) {
        platform::Beep();
        platform::MsgBox("The report " + path + " is not shown: " + report.refusal + ".", platform::MB_Exclamation,
                         "10:00AM Report");
    } else if (report.found) {
        txtXJOEstimate->setText(QString::fromStdString(report.XJOEstimate));
        txtSPIEstimate->setText(QString::fromStdString(report.SPIEstimate));
    }
    shownDirection = report.Direction;
    Image1->setPixmap(arrow(shownDirection));
}

frmTHSPIGHitReport::frmTHSPIGHitReport(std::span<const intraday::GridZone> zones, QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName("frmTHSPIGHitReport");
    setWindowTitle("SPI Grid Hit Report");
    // Thirty-nine rows match the most GridHitRows can return; unused rows stay blank.
    grdResults = new QTableWidget(39, 2, this);
    grdResults->setObjectName("grdResults");
    grdResults->setHorizontalHeaderLabels({"Zone", "Hits"});
    grdResults->verticalHeader()->hide();
    grdResults->setColumnWidth(0, 80);
    grdResults->setColumnWidth(1, 53);
    grdResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const auto rows = intraday::GridHitRows(zones);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (int column = 0; column < 2; ++column) {
            auto* cell = new QTableWidgetItem(QString::fromStdString(column == 0 ? rows[i].first : rows[i].second));
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdResults->setItem(static_cast<int>(i), column, cell);
        }
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdResults);
    // The width is the two column widths plus 20.
    setFixedSize(80 + 53 + 20, 225);
}
