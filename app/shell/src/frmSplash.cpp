/*
 * Shows the frameless start-up panel: a painted background with a shadowed title, four command
 * links, up to eight recent-file links, two caption buttons for catch-up and the disclaimer, and
 * links for upgrades and the web site. Labels become clickable by installing this widget as their
 * event filter. eventFilter maps mouse events on each label to its click or MouseDown/MouseUp
 * handler, and most of these hand the work to the main startup window or to helper routines.
 * Form_Load fills in the texts from program state and the INI file. The SplashFunctions helpers
 * build labels, debounce clicks, compose the disclaimer and produce a smoothed breadth series as
 * comma-separated lines.
 */
#include <shell/frmSplash.h>

#include "ShellPictures.h"
#include "ShellWidgets.h"

#include <shell/mdiMainStartup.h>

#include <common/DataFileRoutines.h>
#include <common/DateFunctions.h>
#include <common/MainIni.h>
#include <common/MainWindowLink.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>
#include <common/WebFunctions.h>

#include <tqdates/exports.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/shell.h>
#include <platform/text.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTime>

#include <cmath>
#include <cstdio>

namespace SplashFunctions {

// Period 1 gives " (Daily)", 5 gives " (Weekly)", and any other value gives " (Monthly)". Example:
// "  prices.dat " with 5 becomes "prices.dat (Weekly)".
std::string RecentFileLabel(const std::string& fileName, float period)
{
    const char* mark = period == 1 ? " (Daily)" : period == 5 ? " (Weekly)" : " (Monthly)";
    return platform::text::trim(fileName) + mark;
}

// Debounces catch-up clicks by the second of the minute; a lastClick of 0 means no recent click. A
// stored time more than 2 seconds from now is dropped, and a run starts only when nothing recent
// remains. Example: a click at second 10 starts and stores 10; one at 11 is within 2, so it does
// not start; one at 20 is 9 away, so it starts. A click at second 0 stores 0, so the click after
// it always starts.
bool CatchUpClickStarts(double& lastClick, double secondOfMinute)
{
    if (lastClick > 0 && std::fabs(lastClick - secondOfMinute) > 2)
        lastClick = 0;
    const bool starts = lastClick == 0;
    lastClick = secondOfMinute;
    return starts;
}

std::string DisclaimerText(const std::string& productName)
{
    const std::string lines[] = {
        "WARNING and CAUTION",
        "",
        productName + " is a computer program designed to display",
        "information on share price movements and record share",
        "transactions. The information is based on historical",
        "data and can NOT be used to predict future events or",
        "price movements.  " + productName + " warrants the software against",
        "defects but does not guarantee the information stored",
        "within the program. Under the various tax rules",
        "applicable in the country of use you may be required",
        "to keep hard copies of all your source material.",
        "",
        "The information displayed in this program can not,",
        "and should not be considered as investment advice. If",
        "advice is required contact a licensed professional.",
    };
    // Lines are joined with CRLF, with none before the first line or after the last; the empty
    // entries become blank lines in the message.
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty() || &line != &lines[0])
            text += "\r\n";
        text += line;
    }
    return text;
}

// Returns a series the same length as counts, all zero when there are fewer than seven entries.
// Entries 0 to 5 stay zero and entry 6 is the mean of the first seven. Each later entry weights
// the new count by 0.25 and the previous value by 0.75, rounding half to even. Example: seven
// counts of 7 give 7, and a next count of 11 gives 0.25*11 + 0.75*7 = 8.
std::vector<int32_t> SmoothBreadthCounts(const std::vector<int32_t>& counts)
{
    std::vector<int32_t> values(counts.size(), 0);
    if (counts.size() < 7)
        return values;
    double first = 0;
    for (std::size_t i = 0; i < 7; ++i)
        first += counts[i];
    values[6] = static_cast<int32_t>(platform::roundHalfEven(first / 7));
    for (std::size_t i = 7; i < counts.size(); ++i)
        values[i] = static_cast<int32_t>(platform::roundHalfEven(0.25 * counts[i] + 0.75 * values[i - 1]));
    return values;
}

// Builds 1500 dates ending with lastDate rounded to a whole number, filled from the back so each
// earlier entry is the weekday before the next one.
std::vector<int32_t> BreadthDates(double lastDate)
{
    std::vector<int32_t> dates(1500);
    dates.back() = static_cast<int32_t>(platform::roundHalfEven(lastDate));
    for (std::size_t i = dates.size() - 1; i > 0; --i)
        dates[i - 1] = DateFunctions::PreviousWeekday(dates[i]);
    return dates;
}

std::string BreadthFileText(const std::vector<int32_t>& dates, const std::vector<int32_t>& values)
{
    std::string text;
    // Writes one line for each one-based bar from 1000 to 1500 (indices 999 to 1499), stopping
    // early if either vector is shorter. Each line holds the fixed leading fields, the bar's date
    // text, its value repeated four times and two trailing zeros.
    for (std::size_t bar = 1000; bar <= 1500 && bar <= dates.size() && bar <= values.size(); ++bar) {
        const std::string v = std::to_string(values[bar - 1]);
        text += "1,!CorpBuyInx," + tqdates::justDateText(dates[bar - 1]) + "," + v + "," + v + "," + v + "," + v + ",0,0\r\n";
    }
    return text;
}

} // namespace SplashFunctions

namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 460;
constexpr int32_t kCaptionButton = 3004;
const QColor kGold(249, 164, 50);

QLabel* textLabel(QWidget* parent, const QString& name, const QString& text, int pointSize, const QColor& colour,
                  bool bold = false)
{
    return ShellWidgets::ColouredLabel(parent, name, text, pointSize, colour, bold);
}

// Gives the label a hand cursor and routes its mouse events to filter, where
// frmSplash::eventFilter turns a release into a click.
void makeClickable(QLabel* label, QObject* filter)
{
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(filter);
}

} // namespace

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName("frmSplash");
    // As a tool window that deletes itself on close, the splash is freed without its creator
    // keeping a pointer. Unlike the notepad and tutorial dialogs, Form_Load runs straight from the
    // constructor.
    setAttribute(Qt::WA_DeleteOnClose);
    // SecondsOfMinute is the clock read by the catch-up debounce; as a callable it reads the
    // current second at each click.
    SecondsOfMinute = [] { return static_cast<double>(QTime::currentTime().second()); };
    buildControls();
    Form_Load();
}

void frmSplash::buildControls()
{
    setFixedSize(kWidth, kHeight);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(ShellPictures::PanelPicture(kWidth, kHeight));
    Image1->setGeometry(0, 0, kWidth, kHeight);

    // The title is drawn twice to make a drop shadow: a translucent black copy 2 px down and right
    // is created first, and the white copy created after it sits on top.
    labSplashTitle[1] = textLabel(this, "labSplashTitle(1)", "TQ-Tarnwick", 34, QColor(0, 0, 0, 160), true);
    labSplashTitle[1]->move(42, 18);
    labSplashTitle[0] = textLabel(this, "labSplashTitle(0)", "TQ-Tarnwick", 34, Qt::white, true);
    labSplashTitle[0]->move(40, 16);
    Label1[0] = textLabel(this, "Label1(0)", "Investment Tools from Brindle Markets", 11, QColor(0xD8, 0xE4, 0xFF));
    Label1[0]->move(44, 76);

    static const char* const kCommands[] = {"Charting", "Portfolio", "Active Charts", "Scans"};
    for (int i = 0; i < 4; ++i) {
        labSplashButton[static_cast<std::size_t>(i)] =
            textLabel(this, QString("labSplashButton(%1)").arg(i), kCommands[i], 15, kGold, true);
        // Each command label is 38 px below the one before, and its index is what DoSplashCommand
        // receives.
        labSplashButton[static_cast<std::size_t>(i)]->move(48, 118 + i * 38);
        makeClickable(labSplashButton[static_cast<std::size_t>(i)], this);
    }

    Label1[2] = textLabel(this, "Label1(2)", "Recent Files", 11, Qt::white, true);
    Label1[2]->move(440, 100);
    // The eight recent-file labels start hidden and empty; Form_Load shows those that have a file.
    for (int i = 0; i < 8; ++i) {
        auto* label = textLabel(this, QString("labRecentFiles(%1)").arg(i), {}, 10, QColor(0xE8, 0xEE, 0xFF));
        label->setGeometry(446, 126 + i * 18, 300, 18);
        label->hide();
        makeClickable(label, this);
        labRecentFiles[static_cast<std::size_t>(i)] = label;
    }
    // Label1(1) has no caption: a small hidden spot that reveals btnDBMX.
    Label1[1] = new QLabel(this);
    Label1[1]->setObjectName("Label1(1)");
    Label1[1]->setGeometry(kWidth - 14, kHeight - 14, 12, 12);
    Label1[1]->installEventFilter(this);

    // Both caption buttons are plain labels painted by PaintCaptionButton; eventFilter handles
    // both press and release on them.
    picCatchUpData = new QLabel(this);
    picCatchUpData->setObjectName("picCatchUpData");
    picCatchUpData->setGeometry(48, 280, 100, 26);
    picCatchUpData->installEventFilter(this);
    picDisclaimer = new QLabel(this);
    picDisclaimer->setObjectName("picDisclaimer");
    picDisclaimer->setGeometry(48, 314, 100, 26);
    picDisclaimer->installEventFilter(this);

    labUpgrade = textLabel(this, "labUpgrade", {}, 8, Qt::white);
    labUpgrade->move(440, 245);
    makeClickable(labUpgrade, this);

    PicTH = new QLabel(this);
    PicTH->setObjectName("PicTH");
    PicTH->setPixmap(ShellPictures::TitleEmblem(40));
    PicTH->resize(40, 40);
    PicTH->hide();
    LabelTH = new QLabel(this);
    LabelTH->setObjectName("LabelTH");
    Label3 = new QLabel(this);
    Label3->setObjectName("Label3");

    labVersionNumber = textLabel(this, "labVersionNumber", {}, 9, Qt::white);
    labVersionNumber->move(48, 412);
    labSeries = textLabel(this, "labSeries", "Series 2.00", 9, Qt::white);
    labSeries->move(48, 430);
    makeClickable(labSeries, this);
    labTQURL = textLabel(this, "labTQURL", {}, 9, QColor(0x9C, 0xC8, 0xFF));
    makeClickable(labTQURL, this);

    btnDBMX = new QPushButton("Build DBMX File", this);
    btnDBMX->setObjectName("btnDBMX");
    btnDBMX->setGeometry(kWidth - 150, kHeight - 40, 130, 26);
    btnDBMX->hide();
    connect(btnDBMX, &QPushButton::clicked, this, [this] { btnDBMX_Click(); });
}

void frmSplash::paintButtons()
{
    ToolBarFunctions::PaintCaptionButton(picDisclaimer, false, "Disclaimer", kCaptionButton);
    ToolBarFunctions::PaintCaptionButton(picCatchUpData, false, "Catch-Up", kCaptionButton);
}

void frmSplash::Form_Load()
{
    const auto& state = programState();
    CatchUpClickTime = 0;
    paintButtons();

    // An INI value whose leading number is -1 means an upgrade is on offer: the link turns red,
    // larger and reworded, and Tag "1" tells labUpgrade_Click which action to take.
    const bool upgrade = platform::text::leadingNumber(MainIni::ReadINI("Do Upgrade", "0")) == -1;
    QFont font = labUpgrade->font();
    font.setPointSize(upgrade ? 10 : 8);
    labUpgrade->setFont(font);
    QPalette palette = labUpgrade->palette();
    palette.setColor(QPalette::WindowText, upgrade ? QColor(Qt::red) : QColor(Qt::white));
    labUpgrade->setPalette(palette);
    labUpgrade->setText(upgrade ? "Upgrade available now. Click here to download" : "Click here to see latest changes...");
    labUpgrade->setProperty("Tag", upgrade ? "1" : "0");
    labUpgrade->adjustSize();
    // The larger upgrade text is placed 2 px higher.
    labUpgrade->move(labUpgrade->x(), upgrade ? 243 : 245);

    labVersionNumber->setText(QString::fromStdString("Version " + state.ProgramVersion));
    labVersionNumber->adjustSize();
    labSeries->setText("Series 2.00");
    const std::string address = WebFunctions::GetURL(1);
    labTQURL->setText(QString::fromStdString(address));
    labTQURL->adjustSize();
    // The address is right-aligned 24 px from the panel's right edge, on the same line as the
    // series label.
    labTQURL->move(kWidth - labTQURL->width() - 24, 430);

    // Slots are read from index 1, and slot i fills label i-1, so the cap of 8 matches the label
    // count. A blank slot leaves its label hidden, which leaves a gap in the list.
    const int slotCount = std::min<int>(state.RecentSlotCount, 8);
    for (int i = 1; i <= slotCount; ++i) {
        const auto& entry = state.RecentFileSlots[static_cast<std::size_t>(i)];
        if (platform::text::trim(entry.FileName).empty())
            continue;
        QLabel* label = labRecentFiles[static_cast<std::size_t>(i - 1)];
        label->setText(QString::fromStdString(SplashFunctions::RecentFileLabel(entry.FileName, entry.Period)));
        label->show();
        // A long list pushes the line below it down, clear of the last file.
        if (label->geometry().bottom() >= labUpgrade->y())
            labUpgrade->move(labUpgrade->x(), label->geometry().bottom() + 3);
    }

    PicTH->move(230, 300);
    PicTH->show();
    const QString title = QStringLiteral("- Ravidiz Aziroruv -\nTools for Success");
    QFont titleFont("Liberation Serif");
    titleFont.setPointSize(24);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    for (QLabel* label : {Label3, LabelTH}) {
        label->setText(title);
        label->setFont(titleFont);
        label->setAlignment(Qt::AlignCenter);
        label->adjustSize();
    }
    QPalette gold = Label3->palette();
    gold.setColor(QPalette::WindowText, kGold);
    Label3->setPalette(gold);
    QPalette black = LabelTH->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    LabelTH->setPalette(black);
    // Label3 starts at width/2.7 from the left (281 px for the 760 px panel), and the black copy
    // sits 2 px below and to the right as its shadow.
    Label3->move(static_cast<int>(width() / 2.7), 290);
    LabelTH->move(Label3->x() + 2, Label3->y() + 2);
    // The order matters: the shadow is lowered, then the background is lowered beneath it, then
    // the gold text is raised. Lowering Image1 last keeps it under every label.
    LabelTH->lower();
    Image1->lower();
    Label3->raise();
}

void frmSplash::labSplashButton_Click(int index)
{
    // The dynamic_cast yields null when the main window is not an mdiMainStartup, and the click
    // then does nothing.
    if (auto* main = dynamic_cast<mdiMainStartup*>(mainWindowLink().mdiMainStartup))
        main->DoSplashCommand(index);
}

void frmSplash::labRecentFiles_Click(int index)
{
    if (auto* main = dynamic_cast<mdiMainStartup*>(mainWindowLink().mdiMainStartup))
        main->ShowRecentFiles(index);
}

void frmSplash::Label1_Click(int index)
{
    // Only the hidden corner spot (index 1) has an action: it reveals btnDBMX.
    if (index == 1)
        btnDBMX->show();
}

void frmSplash::labTQURL_Click()
{
    // Also reached by clicking the series label. The user confirms before the address opens, and
    // nothing happens on Cancel or when no address is configured.
    const std::string address = WebFunctions::GetURL(1);
    const int answer = platform::MsgBox(
        "You are about to access the Brindle Markets internet site. Click 'OK' to proceed or 'Cancel' to quit.",
        platform::MB_OKCancel, "Brindle Markets");
    if (answer == platform::IDCANCEL || address.empty())
        return;
    WebFunctions::OpenURL(address,
                          "There is a problem accessing the URL requested. Try logging onto the internet manually.");
}

void frmSplash::labUpgrade_Click()
{
    // With Tag 1 set by Form_Load, the click offers the program upgrade. Otherwise it shows the
    // changes document from the program's Common folder, falling back to the main window's
    // services item 12 when the document is missing or the user declines the PDF.
    if (platform::text::leadingNumber(labUpgrade->property("Tag").toString().toStdString()) == 1) {
        WebFunctions::OfferProgramUpgrade();
        return;
    }
    auto* main = dynamic_cast<mdiMainStartup*>(mainWindowLink().mdiMainStartup);
    const std::string folder = platform::paths::resolve(platform::paths::join(programState().ProgramFolder, "Common"));
    const std::string document = platform::paths::resolve(platform::paths::join(folder, "TQV2-WhatsNew.PDF"));
    if (!platform::fileExists(document)) {
        if (main)
            main->mnuServices_Click(12);
        return;
    }
    const int answer = platform::MsgBox(
        "About to display '\\Common\\TQV2-WhatsNew.PDF' file. This file needs\r\n"
        "Adobe Acrobat Reader to run. If you do not have a PDF reader click 'NO'\r\n"
        "and a text version of the changes will be displayed.\r\nContinue?",
        platform::MB_YesNo + platform::MB_Information, "PDF Reader");
    if (answer == platform::IDNO) {
        if (main)
            main->mnuServices_Click(12);
        return;
    }
    // The failure callback holds its own copy of the path, so it does not depend on this method's
    // locals.
    platform::qt::showDocument(document, [document](const std::string& reason) {
        platform::Beep();
        platform::MsgBox("The document " + document + " could not be opened: " + reason + ".",
                         platform::MB_Information, "PDF Reader");
    });
}

void frmSplash::picCatchUpData_MouseDown()
{
    ToolBarFunctions::PaintCaptionButton(picCatchUpData, true, "Catch-Up", kCaptionButton);
}

void frmSplash::picCatchUpData_MouseUp()
{
    ToolBarFunctions::PaintCaptionButton(picCatchUpData, false, "Catch-Up", kCaptionButton);
    // The button is disabled while the data manager runs, and CatchUpClickStarts ignores a click
    // within 2 seconds of the previous one, so one click does not start several runs.
    picCatchUpData->setEnabled(false);
    if (SplashFunctions::CatchUpClickStarts(CatchUpClickTime, SecondsOfMinute())) {
        std::string mode = "8";
        DataFileRoutines::RunDataManager(mode);
    }
    picCatchUpData->setEnabled(true);
}

void frmSplash::picDisclaimer_MouseDown()
{
    ToolBarFunctions::PaintCaptionButton(picDisclaimer, true, "Disclaimer", kCaptionButton);
}

void frmSplash::picDisclaimer_MouseUp()
{
    ToolBarFunctions::PaintCaptionButton(picDisclaimer, false, "Disclaimer", kCaptionButton);
    platform::MsgBox(SplashFunctions::DisclaimerText(programState().ProductName), platform::MB_Information,
                     "Disclaimer");
}

void frmSplash::btnDBMX_Click()
{
    const auto& state = programState();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The list path is built in its stored form from the install drive and converted with
    // fromStored; a missing file is reported by its stored name, and the wait cursor is restored
    // on both paths.
    const std::string listName = state.InstallDrive + "\\Brindlemarkets\\quickview\\ASX_Top_200.QCV";
    const std::string list = platform::paths::fromStored(listName);
    if (!platform::fileExists(list)) {
        platform::MsgBox("Can not find " + listName, platform::MB_Critical);
        QApplication::restoreOverrideCursor();
        return;
    }
    QApplication::restoreOverrideCursor();
    platform::Beep();
}

// Handles only presses and releases. The caption buttons take both, painting down and then up, and
// act on release. Every other clickable label acts on release, and presses on it go to the base
// class. Handled events return true, so the label does nothing more with them.
bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const bool press = type == QEvent::MouseButtonPress;
    if (watched == picCatchUpData) {
        press ? picCatchUpData_MouseDown() : picCatchUpData_MouseUp();
        return true;
    }
    if (watched == picDisclaimer) {
        press ? picDisclaimer_MouseDown() : picDisclaimer_MouseUp();
        return true;
    }
    if (press)
        return QWidget::eventFilter(watched, event);
    for (std::size_t i = 0; i < labSplashButton.size(); ++i)
        if (watched == labSplashButton[i]) {
            labSplashButton_Click(static_cast<int>(i));
            return true;
        }
    for (std::size_t i = 0; i < labRecentFiles.size(); ++i)
        if (watched == labRecentFiles[i]) {
            labRecentFiles_Click(static_cast<int>(i));
            return true;
        }
    if (watched == Label1[1]) {
        Label1_Click(1);
        return true;
    }
    if (watched == labTQURL || watched == labSeries) {
        labTQURL_Click();
        return true;
    }
    if (watched == labUpgrade) {
        labUpgrade_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
