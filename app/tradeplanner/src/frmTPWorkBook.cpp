/*
 * Shows trade plans in a frameless, book-shaped dialog with two spreads: a cover beside a list of
 * saved .TPL files, and a plan's results beside its notes. GetWorkBookData or opening a file loads
 * m_plan and turns to the results spread. Save As writes the plan with its notes, while Print and
 * Export pass the plan and the notes, wrapped as the box shows them, to TradePlanReport. Whether
 * the plan has a file is read from the file name label, where "Not Specified" means unsaved; that
 * drives the save prompts on leaving the spread or closing. Pressing on the book's face drags it,
 * using the drag state shared through print::panelDragState.
 */
#include "frmTPWorkBook.h"

#include "TradePlanReport.h"

#include <common/DataFiles.h>
#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <print/PanelDrag.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/qt/fonts.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

using namespace TradePlans;

namespace {

// The notes box is cut back to this many characters whenever its text changes.
constexpr int kNotesLimit = 1000;
// unsaved() looks for "NOT S" in the label, so this text marks a plan that has no file.
constexpr const char* kNotSpecified = "Not Specified";

int bookPx(double twips)
{
    return static_cast<int>(std::lround(twips / platform::kTwipsPerPixel));
}

QFont bookFont(bool bold = false, int points = 8)
{
    QFont font(platform::qt::fontFamily("MS Sans Serif"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// x and y are pixels here. Callers whose design values are in twips convert them with bookPx.
QLabel* bookLabel(QWidget* parent, const QString& text, int x, int y, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    l->setFont(bookFont(bold));
    l->move(x, y);
    l->adjustSize();
    return l;
}

// The book's outline, pinched slightly at the spine and the corners. It serves both as the window
// mask and as the painted cover, so nothing outside it shows.
QPolygon bookOutline()
{
    return QPolygon({QPoint(0, 8), QPoint(296, 0), QPoint(304, 0), QPoint(600, 8), QPoint(600, 495),
                     QPoint(304, 502), QPoint(296, 502), QPoint(0, 495)});
}

} // namespace

frmTPWorkBook::frmTPWorkBook(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("My Trading Workbook"));
    setFont(bookFont());
    setFixedSize(bookPx(9155), bookPx(7890));
    setMask(QRegion(bookOutline()));
    // The shared drag state is reset, so a drag left set elsewhere cannot move the book on its
    // first mouse move.
    print::panelDragState() = print::PanelDragState{};
    buildControls();
    LabFileName->setText(QString::fromLatin1(kNotSpecified));
    TurnToPage(1);
}

frmTPWorkBook::~frmTPWorkBook() = default;

// Read from programState on every call.
std::string frmTPWorkBook::PlansFolder()
{
    return platform::paths::join(programState().ProgramFolder, "TradePlans");
}

// A single function-static folder shared by every workbook, remembering the last export folder for
// the rest of the run. It stays empty until the first export.
std::string& frmTPWorkBook::ExportFolder()
{
    static std::string folder;
    return folder;
}

void frmTPWorkBook::buildControls()
{
    labPageTitle[0] = bookLabel(this, {}, 12, 15, true);
    labPageTitle[1] = bookLabel(this, {}, 326, 15, true);
    labPageNum[0] = bookLabel(this, {}, 14, 470);
    labPageNum[1] = bookLabel(this, {}, 523, 470);
    labFlipBack = bookLabel(this, QStringLiteral("< < <"), 4, 224, true);
    labFlipBack->setCursor(Qt::PointingHandCursor);
    labFlipBack->installEventFilter(this);
    labHelp = new QLabel(QStringLiteral("Click < to return to this page"), this);
    labHelp->setFont(bookFont(false, 7));
    labHelp->setWordWrap(true);
    labHelp->setGeometry(21, 229, 57, 42);
    imgExit = new QLabel(this);
    imgExit->setGeometry(573, 12, 22, 19);
    imgExit->setCursor(Qt::PointingHandCursor);
    imgExit->setToolTip(QStringLiteral("Close the workbook"));
    imgExit->installEventFilter(this);

    // The two spreads share these page rectangles: pages 1 and 3 on the left, 2 and 4 on the
    // right.
    const QRect left(19, 35, 250, 431);
    const QRect right(328, 35, 249, 431);
    fmePage1 = new QLabel(this);
    fmePage1->setGeometry(left);
    {
        QPixmap cover(249, 430);
        cover.fill(QColor(250, 246, 232));
        QPainter painter(&cover);
        painter.setPen(QColor(60, 60, 120));
        painter.setFont(bookFont(true, 14));
        painter.drawText(QRect(0, 120, 249, 40), Qt::AlignCenter, QStringLiteral("My Trading"));
        painter.drawText(QRect(0, 160, 249, 40), Qt::AlignCenter, QStringLiteral("Workbook"));
        painter.setPen(QPen(QColor(60, 60, 120), 2));
        painter.drawLine(40, 215, 209, 215);
        static_cast<QLabel*>(fmePage1)->setPixmap(cover);
    }
    fmePage2 = new QWidget(this);
    fmePage2->setGeometry(right);
    bookLabel(fmePage2, QStringLiteral("My Trade Plans: "), bookPx(120), bookPx(120), true);
    File1 = new QListWidget(fmePage2);
    File1->setGeometry(bookPx(120), bookPx(345), bookPx(2235), bookPx(5880));
    connect(File1, &QListWidget::itemDoubleClicked, this, [this] { btnOpen_Click(); });
    btnOpen = new QPushButton(QStringLiteral("&Open"), fmePage2);
    btnOpen->setGeometry(bookPx(2415), bookPx(330), bookPx(1245), bookPx(450));
    btnDeleteTP = new QPushButton(QStringLiteral("&Delete"), fmePage2);
    btnDeleteTP->setGeometry(bookPx(2415), bookPx(810), bookPx(1245), bookPx(450));
    connect(btnOpen, &QPushButton::clicked, this, [this] { btnOpen_Click(); });
    connect(btnDeleteTP, &QPushButton::clicked, this, [this] { btnDeleteTP_Click(); });

    FmePage3 = new QWidget(this);
    FmePage3->setGeometry(left);
    LabTradeType = bookLabel(FmePage3, QStringLiteral("Trade Type: Shares Short"), bookPx(840), bookPx(105), true);
    static const char* const captions[] = {
        "Date", "Instrument Code", "Strike Price / Expiry Date", "Last Price", "Enter Price", "Target Price",
        "Stop Loss Price", "Number of Units", "Units per Contract", "Fees / Brokerage", "Margin Percentage",
        "Annual Interest Rate", "Expected Trade Duration", "Total OutLay", "Break Even Price",
        "Total Daily Interest", "Total Interest Paid", "Expected Profit", "Potential Loss", "Return On Outlay",
        "Annualised Return", "Risk Reward Ratio"};
    static const char* const units[] = {"", "", "", "", "", "", "", "", "", "", "%", "%", "Days", "",
                                        "Per Share", "", "", "", "", "%", "%", ""};
    // 22 rows, 270 twips apart from 420 twips. Row 0's caption is narrow and set further right.
    // The value labels of rows 0 to 2 are wider, for the date, the code and the option text, and a
    // unit label appears only where the unit is non-empty.
    for (int row = 0; row < 22; ++row) {
        const int y = bookPx(420 + row * 270);
        QLabel* caption = bookLabel(FmePage3, QString::fromLatin1(captions[row]), row == 0 ? bookPx(1290) : 0, y);
        caption->setFixedWidth(row == 0 ? bookPx(570) : bookPx(1860));
        caption->setAlignment(Qt::AlignRight);
        // Kept so ShowTradePlan can relabel the break even row for CFD trades.
        if (row == 14)
            breakEvenCaption = caption;
        auto* value = new QLabel(FmePage3);
        value->setFont(bookFont(true));
        value->setGeometry(bookPx(1905), y, row <= 2 ? bookPx(1800) : bookPx(990), bookPx(240));
        labTradeInfo[static_cast<std::size_t>(row)] = value;
        if (*units[row])
            bookLabel(FmePage3, QString::fromLatin1(units[row]), bookPx(2925), y);
    }

    fmePage4 = new QWidget(this);
    fmePage4->setGeometry(right);
    txtComments = new QPlainTextEdit(QStringLiteral("Add Notes Here"), fmePage4);
    txtComments->setGeometry(bookPx(90), bookPx(120), bookPx(3600), bookPx(5100));
    txtComments->setFont(bookFont());
    connect(txtComments, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = txtComments->toPlainText();
        // Cutting the text sets it again and fires textChanged once more; that call finds the text
        // within the limit, so it stops after one step.
        if (text.size() > kNotesLimit)
            txtComments->setPlainText(text.left(kNotesLimit));
    });
    BtnExport = new QPushButton(QStringLiteral("&Export"), fmePage4);
    // The buttons and the file line sit inside the page's 431 pixels.
    BtnExport->setGeometry(bookPx(30), bookPx(5400), bookPx(885), bookPx(315));
    btnPrint = new QPushButton(QStringLiteral("&Print"), fmePage4);
    btnPrint->setGeometry(bookPx(930), bookPx(5400), bookPx(885), bookPx(315));
    btnSaveReport = new QPushButton(QStringLiteral("&Save As...."), fmePage4);
    btnSaveReport->setGeometry(bookPx(2595), bookPx(5400), bookPx(1125), bookPx(315));
    connect(BtnExport, &QPushButton::clicked, this, [this] { btnExport_Click(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrint_Click(); });
    connect(btnSaveReport, &QPushButton::clicked, this, [this] { btnSaveReport_Click(); });
    bookLabel(fmePage4, QStringLiteral("Current File:"), bookPx(90), bookPx(5880));
    LabFileName = bookLabel(fmePage4, QStringLiteral("File:"), bookPx(1050), bookPx(5880), true);
    LabFileName->setFixedWidth(bookPx(2640));
    // The book's own hot spots lie over the pages.
    for (QWidget* w : std::initializer_list<QWidget*>{labFlipBack, labHelp, imgExit})
        w->raise();
}

void frmTPWorkBook::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(96, 64, 40));
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(bookOutline());
    painter.setBrush(QColor(250, 246, 232));
    painter.drawRect(8, 10, 285, 482);
    painter.drawRect(307, 10, 285, 482);
    painter.setPen(QPen(QColor(120, 100, 80), 1));
    // The red cross drawn here lies under imgExit, a transparent label, which is the actual hot
    // spot.
    painter.drawLine(300, 4, 300, 498);
    painter.setPen(QPen(Qt::darkRed, 2));
    painter.drawLine(578, 16, 590, 28);
    painter.drawLine(590, 16, 578, 28);
}

void frmTPWorkBook::mousePressEvent(QMouseEvent* event)
{
    auto& drag = print::panelDragState();
    if (drag.Dragging)
        return;
    // A press on any part of the face not covered by a child starts a drag. The start is stored in
    // the dialog's own coordinates.
    drag.Dragging = -1;
    drag.StartX = static_cast<float>(event->position().x());
    drag.StartY = static_cast<float>(event->position().y());
}

void frmTPWorkBook::mouseMoveEvent(QMouseEvent* event)
{
    const auto& drag = print::panelDragState();
    if (!drag.Dragging)
        return;
    // The grab point stays fixed relative to the window as it moves, so each move shifts the
    // window by the pointer's offset from it. Example: grabbed at (100, 50) with the pointer at
    // (110, 45), the window moves by (+10, -5).
    move(x() + static_cast<int>(event->position().x() - drag.StartX),
         y() + static_cast<int>(event->position().y() - drag.StartY));
}

void frmTPWorkBook::mouseReleaseEvent(QMouseEvent*)
{
    print::panelDragState().Dragging = 0;
}

bool frmTPWorkBook::eventFilter(QObject* watched, QEvent* event)
{
    // Only releases on the two hot-spot labels are consumed; every other event goes on.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == labFlipBack) {
            labFlipBack_Click();
            return true;
        }
        if (watched == imgExit) {
            imgExit_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int32_t frmTPWorkBook::GetWorkBookData(const TradePlan& plan)
{
    // A plan handed in starts with empty notes and the "Not Specified" label, so it counts as
    // unsaved. The method returns 0 in every case.
    m_plan = plan;
    txtComments->clear();
    LabFileName->setText(QString::fromLatin1(kNotSpecified));
    ShowTradePlan();
    TurnToPage(3);
    return 0;
}

bool frmTPWorkBook::unsaved() const
{
    return LabFileName->text().toUpper().contains(QStringLiteral("NOT S"));
}

void frmTPWorkBook::ShowTradePlan()
{
    const auto& state = programState();
    labTradeInfo[0]->setText(platform::qt::toQString(TradePlanReport::PlanDateText(m_plan, state.TodaySerial)));
    LabTradeType->setText(platform::qt::toQString(TradePlanReport::TradeTypeText(m_plan)));
    LabTradeType->adjustSize();
    // These fields fill value rows 1 to 21 in order, matching the captions from "Instrument Code"
    // onward. Row 0 holds the date.
    static const int fields[] = {Symbol,       OptionInfo,        LastPrice,          EntryPrice,
                                 TargetPrice,  StopLossPrice,     Units,              UnitsPerContract,
                                 Fees,         MarginPercent,     AnnualInterestRate, DurationDays,
                                 TotalOutlay,  BreakEvenPrice,    TotalDailyInterest, TotalInterestPaid,
                                 ExpectedProfit, PotentialLoss,   ReturnOnOutlay,     AnnualisedReturn,
                                 RiskRewardRatio};
    for (int i = 0; i < 21; ++i)
        labTradeInfo[static_cast<std::size_t>(i + 1)]->setText(platform::qt::toQString(m_plan.text(fields[i])));
    const double kind = m_plan.number(TradeType);
    // For CFD trades the caption becomes "Day N Break Even", where N is the duration text.
    breakEvenCaption->setText(kind == double(CfdLong) || kind == double(CfdShort)
                                  ? platform::qt::toQString("Day " + m_plan.text(DurationDays) + " Break Even")
                                  : QStringLiteral("Break Even Price"));
}

bool frmTPWorkBook::mayLeaveUnsavedPlan()
{
    // No prompt is needed for a plan that has a file or has no instrument code. Answering No
    // leaves anyway, and Yes leaves only when the save succeeds.
    if (!unsaved() || labTradeInfo[1]->text().trimmed().isEmpty())
        return true;
    platform::Beep();
    if (platform::MsgBox("The current Trade Plan has not been saved. Do you wish to save now?",
                         platform::MB_YesNo + platform::MB_Question, "Save Current Plan") != platform::IDYES)
        return true;
    return btnSaveReport_Click();
}

void frmTPWorkBook::TurnToPage(int page)
{
    // Page 3 shows the results and notes spread; any other value shows the cover and list spread.
    if (page == 3) {
        m_page = 3;
        fmePage1->hide();
        fmePage2->hide();
        FmePage3->show();
        fmePage4->show();
        labPageNum[0]->setText(QStringLiteral("Page 3 of 4"));
        labPageNum[1]->setText(QStringLiteral("Page 4 of 4"));
        labPageTitle[0]->setText(QStringLiteral("Trade Plan Results:"));
        labPageTitle[1]->setText(QStringLiteral("My Trading Notes:"));
        // Focus is given only once the dialog is visible; the constructor turns the page before it
        // is shown.
        if (isVisible())
            txtComments->setFocus();
        labHelp->hide();
    } else {
        // An unsaved plan with a code prompts before the page turns. Yes saves and stays on the
        // results spread, whatever the save's outcome; No turns anyway.
        if (m_page == 3 && unsaved() && !labTradeInfo[1]->text().trimmed().isEmpty()) {
            platform::Beep();
            if (platform::MsgBox("The current Trade Plan has not been saved. Do you wish to save now?",
                                 platform::MB_YesNo + platform::MB_Question, "Save Current Plan") == platform::IDYES) {
                btnSaveReport_Click();
                return;
            }
        }
        m_page = 1;
        fmePage1->show();
        fmePage2->show();
        FmePage3->hide();
        fmePage4->hide();
        labPageNum[0]->setText(QStringLiteral("Page 1 of 4"));
        labPageNum[1]->setText(QStringLiteral("Page 2 of 4"));
        labPageTitle[0]->setText(QStringLiteral("My Trading Workbook:"));
        labPageTitle[1]->setText(QStringLiteral("My Trade Plans:"));
        labHelp->show();
        refreshFileList();
    }
    // The labels are resized after their text changes, so none is clipped.
    for (QLabel* l : labPageTitle)
        l->adjustSize();
    for (QLabel* l : labPageNum)
        l->adjustSize();
}

void frmTPWorkBook::refreshFileList()
{
    File1->clear();
    // The list shows bare file names; open and delete join them back onto PlansFolder.
    for (const std::string& name : platform::paths::list(PlansFolder(), "*.TPL", platform::paths::ListKind::Files))
        File1->addItem(platform::qt::toQString(platform::paths::fileName(name)));
}

void frmTPWorkBook::btnOpen_Click()
{
    if (!platform::paths::isFolder(PlansFolder())) {
        platform::Beep();
        platform::MsgBox("No trade plans have been saved.", platform::MB_Critical, "Trade Plan");
        return;
    }
    if (!File1->currentItem()) {
        platform::Beep();
        platform::MsgBox("No trade plan selected. You will need to select a plan to open!", platform::MB_Critical,
                         "Select a Trade Plan");
        return;
    }
    const std::string name = platform::qt::fromQString(File1->currentItem()->text());
    const std::string path = platform::paths::join(PlansFolder(), name);
    const auto book = ReadWorkbookFile(path);
    // A failed read leaves the plan shown before, and its file label, as they were.
    if (!book) {
        // The plan shown before, and its file label, stay as they were.
        platform::Beep();
        platform::MsgBox("The trade plan " + path + " could not be read.", platform::MB_Critical, "Trade Plan");
        return;
    }
    // Setting the file name makes the plan count as saved.
    LabFileName->setText(platform::qt::toQString(name));
    m_plan = book->Plan;
    txtComments->setPlainText(platform::qt::toQString(platform::text::trim(book->Notes)));
    ShowTradePlan();
    TurnToPage(3);
}

void frmTPWorkBook::btnDeleteTP_Click()
{
    if (!File1->currentItem()) {
        platform::Beep();
        platform::MsgBox("No trade plan selected. You will need to select a plan to delete!", platform::MB_Critical,
                         "Select a Trade Plan");
        return;
    }
    const std::string path =
        platform::paths::join(PlansFolder(), platform::qt::fromQString(File1->currentItem()->text()));
    platform::Beep();
    if (platform::MsgBox("About to delete " + path + ". Continue?", platform::MB_YesNo + platform::MB_Question,
                         "Delete a Trade Plan") == platform::IDYES)
        platform::removeFile(path);
    // The list is refreshed whether or not the delete was confirmed.
    refreshFileList();
}

bool frmTPWorkBook::btnSaveReport_Click()
{
    const auto& state = programState();
    platform::paths::createFolders(PlansFolder());
    std::string proposal = platform::qt::fromQString(LabFileName->text());
    // An unsaved plan is offered a name made from the first three characters of its instrument
    // code, an underscore and today's date as YYYYMMDD; a code of "ABCD" contributes "ABC". A
    // saved plan is offered its current file name.
    if (unsaved()) {
        const std::string code = platform::text::leftChars(platform::qt::fromQString(labTradeInfo[1]->text().trimmed()), 3);
        proposal = DataFileRoutines::MakeDataFileName(
            code + "_" + CalendarFunctions::FormatDateWithPattern(state.TodaySerial, "YYYYMMDD"), "TPL");
    }
    platform::FileDialogRequest request;
    request.title = "Save Trade Plan";
    request.filter = "Trade Planner Files(*.TPL)|*.TPL|";
    request.initialFolder = PlansFolder();
    request.fileName = proposal;
    request.defaultExtension = "TPL";
    request.mustExist = false;
    request.confirmOverwrite = true;
    const auto chosen = platform::dialogs().saveFile(request);
    if (!chosen) {
        // Cancelling resets the label to "Not Specified", so even a plan that had a file counts as
        // unsaved afterwards.
        LabFileName->setText(QString::fromLatin1(kNotSpecified));
        return false;
    }
    WorkbookPlan book{m_plan, platform::qt::fromQString(txtComments->toPlainText())};
    if (!WriteWorkbookFile(*chosen, book)) {
        platform::Beep();
        platform::MsgBox("The trade plan " + *chosen + " could not be saved.", platform::MB_Critical,
                         "Save Trade Plan");
        return false;
    }
    // Only the file name is shown, and that also marks the plan as saved.
    LabFileName->setText(platform::qt::toQString(platform::paths::fileName(*chosen)));
    return true;
}

std::vector<std::string> frmTPWorkBook::notesLines() const
{
    std::vector<std::string> lines;
    const QString text = txtComments->toPlainText();
    // Notes that are blank or only white space give no lines at all.
    if (text.trimmed().isEmpty())
        return lines;
    // The box's own width less its scroll bar and margins: right also before
    // the box has been shown.
    const qreal width = txtComments->contentsRect().width() -
                        txtComments->style()->pixelMetric(QStyle::PM_ScrollBarExtent) -
                        2 * txtComments->document()->documentMargin();
    // Each paragraph is wrapped at the box's text width, as the box would show it. Each line is
    // cut to 128 characters with carriage returns removed, and an empty paragraph adds an extra
    // empty line.
    for (const QString& paragraph : text.trimmed().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, txtComments->font());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.push_back(platform::qt::fromQString(
                paragraph.mid(line.textStart(), line.textLength()).left(128).remove(QLatin1Char('\r'))));
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines.emplace_back();
    }
    return lines;
}

void frmTPWorkBook::btnPrint_Click()
{
    // Trimming the box itself first makes the printed lines match what is then shown.
    txtComments->setPlainText(txtComments->toPlainText().trimmed());
    if (!TradePlanReport::PrintPlan(m_plan, notesLines(), programState().TodaySerial)) {
        platform::Beep();
        platform::MsgBox("The trade plan could not be printed.", platform::MB_Critical, "Print Trade Plan");
    }
}

void frmTPWorkBook::btnExport_Click()
{
    const std::string temp = platform::paths::join(programState().ProgramFolder, "Temp");
    platform::paths::createFolders(temp);
    std::string& folder = ExportFolder();
    // The first export offers the program's Temp folder; later ones offer the folder last chosen.
    if (folder.empty())
        folder = temp;
    txtComments->setPlainText(txtComments->toPlainText().trimmed());
    platform::FileDialogRequest request;
    request.title = "Export Trade Planner";
    request.filter = "*.CSV|*.CSV";
    request.initialFolder = folder;
    request.fileName = m_plan.text(Symbol) + "_TP.CSV";
    request.defaultExtension = "CSV";
    request.mustExist = false;
    request.confirmOverwrite = true;
    const auto chosen = platform::dialogs().saveFile(request);
    if (!chosen)
        return;
    folder = platform::paths::parent(*chosen);
    std::string content;
    // Each line is converted to CP1252 and ended with CR LF, then the whole text is written with
    // platform::writeFileAtomic.
    for (const std::string& line : TradePlanReport::ExportLines(m_plan, notesLines(), programState().TodaySerial))
        content += platform::text::toCp1252(line) + "\r\n";
    if (!platform::writeFileAtomic(*chosen, content)) {
        platform::Beep();
        platform::MsgBox("The trade plan could not be exported to " + *chosen + ".", platform::MB_Critical,
                         "Export Trade Planner");
    }
}

void frmTPWorkBook::imgExit_Click()
{
    // Only the results spread can hold an unsaved plan. If the user asks to save and the save
    // fails, the book stays open.
    if (m_page == 3 && !mayLeaveUnsavedPlan())
        return;
    close();
}
