/*
 * Shows one company's stored fundamentals in a window. The window has a code list, sector,
 * financial and dividend figures, a history grid, a profile, and a hidden panel of official-use
 * import and build buttons. The constructor builds the controls and picks the code to select,
 * taking it from its caller or the active chart. Form_Load then opens the fundamental database,
 * fills the code list and selects that code. Each change of selection runs DisplayCompanyRecord,
 * which reads the company row, turns it into display strings through CompanyDisplay and then fills
 * the history grid. The event filter sends grid clicks to a chart, a hidden spot's click to the
 * panel, a double click on the web box to the browser, and edits in the open figure boxes to
 * what-if sums. DivImportAction, set by the panel's buttons and by closing, ends the wait in
 * WaitForDivReply.
 */
#include <fundamentals/frmFundamental4.h>

#include "WindowMetrics.h"

#include <fundamentals/frmDivDetail.h>
#include <fundamentals/frmFloatChart.h>
#include <fundamentals/frmFundamentalHistoryUpdate.h>

#include <chart/drawing/DrawingFunctions.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/DataBaseDef.h>
#include <common/DataFiles.h>
#include <common/IndustryGroups.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/WebFunctions.h>
#include <common/frmCalendar.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <tqmain/tqmain.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

using CompanyDisplay::HistoryGrid;

using FundamentalsInternal::pixels;

namespace {

// The back colour of the section headings and the profile (&HF7B584).
const QColor kHeadingColour(0x84, 0xB5, 0xF7);

// Converts between the standard strings the data layer uses and the strings Qt controls need.
QString qs(const std::string& text)
{
    return platform::qt::toQString(text);
}

std::string ss(const QString& text)
{
    return platform::qt::fromQString(text);
}

// Holds the most recently loaded window in a function-local static. QPointer drops to null by
// itself when that window is destroyed, so callers never get a dangling pointer. Form_Load writes
// it for every window, modal ones included, so it names whichever window loaded last.
QPointer<frmFundamental4>& openCompanyWindow()
{
    static QPointer<frmFundamental4> window;
    return window;
}

QLabel* heading(const char* caption, QWidget* parent)
{
    // Background filling must be on, or the palette's Window colour set below would not be painted
    // behind the caption.
    auto* label = new QLabel(caption, parent);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, kHeadingColour);
    label->setPalette(palette);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QLabel* valueLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // A sunken, right-aligned panel 68 pixels wide marks a figure the window works out or reads
    // and that the user does not type. Callers widen it where a date or sentence needs more room.
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedWidth(68);
    return label;
}

QLineEdit* box(QWidget* parent, const char* text = "")
{
    // The edit boxes start at the same fixed 68 pixels as the value labels so the figure columns
    // line up. Boxes holding names or addresses lift the limits again after creation.
    auto* edit = new QLineEdit(text, parent);
    edit->setFixedWidth(68);
    return edit;
}

QComboBox* list(QWidget* parent, std::initializer_list<const char*> items)
{
    auto* combo = new QComboBox(parent);
    for (const char* item : items)
        combo->addItem(item);
    return combo;
}

// A captioned section: the heading label over its grid of controls.
QVBoxLayout* section(QWidget* parent, const char* caption, QLayout* content)
{
    // The tight spacing of 2 keeps the heading hard against its content, so each section reads as
    // one block.
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(heading(caption, parent));
    column->addLayout(content);
    return column;
}

// Captioned controls two to a row, the captions taking the spare width.
QGridLayout* captionedPairs(QWidget* parent, std::initializer_list<std::pair<const char*, QWidget*>> pairs)
{
    // The controls are placed in reading order. The i-th pair goes to row i / 2, its caption in
    // column (i % 2) * 2 and its control in the next column. For example, i = 3 lands on row 1,
    // caption in column 2 and control in column 3.
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    int i = 0;
    for (const auto& [caption, control] : pairs) {
        grid->addWidget(new QLabel(caption, parent), i / 2, (i % 2) * 2);
        grid->addWidget(control, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    // Only the caption columns 0 and 2 stretch, so spare width goes to the captions while the
    // controls keep their fixed widths.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    return grid;
}

void setTag(QLabel* label, const std::string& tag)
{
    // Keeps a hidden string on the label in a dynamic property named "tag". The window stores a
    // date serial there beside the formatted text the label shows.
    label->setProperty("tag", qs(tag));
}

std::string tagOf(const QLabel* label)
{
    // An empty string comes back when no tag was set, because an invalid property converts to an
    // empty QString.
    return ss(label->property("tag").toString());
}

// The panel of official use, framed like the original's picture box.
class OfficialPanel : public QFrame {
public:
    using QFrame::QFrame;

protected:
    // The base frame is painted first so the rounded box is drawn on top of it. The box starts 48
    // pixels down, below the panel's title line.
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        QPainter painter(this);
        chart::DrawRoundedBox(painter, 1, 48, width() - 4, height() - 4);
    }
};

// The chart window's code for a window opened from the menu: the active
// chart's code, trimmed, in capitals and cut to three characters.
std::string activeChartCode()
{
    // With no current chart screen the code is empty, and no company row will match it in
    // Form_Load.
    frmDisplayScreen* screen = chart::displayScreens().currentScreen();
    if (!screen)
        return {};
    // Trimming and upper-casing make the match with the code list's symbols, which are treated the
    // same way, independent of spacing and case. For example, " abcd " becomes "ABCD" and is then
    // cut to "ABC".
    std::string code = platform::text::upper(platform::text::trim(screen->state().LoadedSymbol));
    return code.size() > 3 ? code.substr(0, 3) : code;
}

void applyGridCell(QTableWidget* grid, int row, int column, const std::string& text)
{
    // Reuses the cell's item if one exists; otherwise it creates one that can be selected but not
    // edited. After showGrid clears the contents, each cell gets a fresh item here.
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(row, column, item);
    }
    item->setText(qs(text));
    // Row 0 and column 0 act as fixed headings, grey, with the rest white. Column 0 is tested
    // first, so it is left-aligned, the top cell included. The rest of row 0 is centred and the
    // data cells are right-aligned.
    const bool fixed = row == 0 || column == 0;
    item->setBackground(fixed ? QColor(0xE0, 0xE0, 0xE0) : QColor(Qt::white));
    Qt::Alignment alignment = Qt::AlignVCenter;
    if (column == 0)
        alignment |= Qt::AlignLeft;
    else if (row == 0)
        alignment = Qt::AlignCenter;
    else
        alignment |= Qt::AlignRight;
    item->setTextAlignment(alignment);
}

} // namespace

// The main window is the parent when none is given. Qt::Window keeps the dialog a separate
// top-level window even so.
frmFundamental4::frmFundamental4(int16_t callerId, const std::string& selectedSymbol, QWidget* parent)
    : QDialog(parent ? parent : mainWindowLink().mdiMainStartup, Qt::Window), CallerId(callerId)
{
    // The window deletes itself when closed, so no caller keeps ownership after showing it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("frmFundamental4");
    setWindowTitle("Company Fundamental Information");
    setFont(FundamentalsInternal::formFont());
    // The calendar runs modally through this member, so btnNextDivDate_Click checks it before
    // calling it.
    ShowCalendar = [this] {
        frmCalendar calendar(this);
        calendar.exec();
    };
    // The controls must exist before Form_Load, which positions, fills and selects them.
    buildControls();
    // Callers in the range from FundamentalScan to SelectStocks pass the symbol to show. Any other
    // caller, the main menu included, takes the code of the active chart instead.
    if (callerId >= CompanyWindowCaller::FundamentalScan && callerId <= CompanyWindowCaller::SelectStocks)
        SelectedCode = platform::text::upper(selectedSymbol);
    else
        SelectedCode = activeChartCode();
    Form_Load();
}

frmFundamental4::~frmFundamental4()
{
    // The pointer is cleared only if it still names this window, so another window loaded later
    // stays registered.
    if (openCompanyWindow() == this)
        openCompanyWindow() = nullptr;
}

frmFundamental4* frmFundamental4::openWindow()
{
    return openCompanyWindow();
}

frmFundamental4* frmFundamental4::ShowFromMenu(QWidget* parent)
{
    // The wait cursor covers the closing of the old window and the building of the new one, which
    // reads the database.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Only one menu window is kept. An open one is closed and deleted, then pending events are
    // processed before the new window registers itself in Form_Load.
    if (frmFundamental4* open = openWindow()) {
        open->close();
        delete open;
        QApplication::processEvents();
    }
    // The menu caller makes the constructor take its code from the active chart, so an empty
    // symbol is passed.
    auto* window = new frmFundamental4(CompanyWindowCaller::MainMenu, {}, parent);
    window->show();
    QApplication::restoreOverrideCursor();
    return window;
}

void frmFundamental4::ShowModalFor(int16_t callerId, const std::string& selectedSymbol, QWidget* parent)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor is restored before exec, which blocks until the window closes. No delete follows
    // because the window carries the delete-on-close attribute.
    auto* window = new frmFundamental4(callerId, selectedSymbol, parent);
    QApplication::restoreOverrideCursor();
    window->exec();
}

void frmFundamental4::buildControls()
{
    cmbAvailableCodes = new QComboBox(this);
    cmbAvailableCodes->setMinimumWidth(250);
    cmbAvailableCodes->setMaxVisibleItems(25);
    // The web box starts with a default address that DisplayCompanyRecord replaces once a company
    // is shown.
    txtWebURL = box(this, "http://www.asx.com.au");
    // The name and address boxes lift the fixed width set by box so they can stretch across the
    // row.
    txtWebURL->setMinimumWidth(0);
    txtWebURL->setMaximumWidth(QWIDGETSIZE_MAX);
    btnOk = new QPushButton("OK", this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Available Codes", this));
    top->addWidget(cmbAvailableCodes);
    top->addSpacing(12);
    top->addWidget(new QLabel("Web Site", this));
    top->addWidget(txtWebURL, 1);
    top->addWidget(btnOk);

    txtCompanyName = box(this, "Not Specified for this Code");
    txtCompanyName->setMinimumWidth(0);
    txtCompanyName->setMaximumWidth(QWIDGETSIZE_MAX);
    QFont nameFont = txtCompanyName->font();
    nameFont.setBold(true);
    // The company name is shown bold and two points larger than the form font.
    nameFont.setPointSizeF(nameFont.pointSizeF() + 2);
    txtCompanyName->setFont(nameFont);

    // Sector information.
    txtExchange = box(this);
    txtCountry = box(this);
    cmbGICSSector = new QComboBox(this);
    cmbGICSIndustry = new QComboBox(this);
    cmbMemberIndex = new QComboBox(this);
    for (QComboBox* combo : {cmbGICSSector, cmbGICSIndustry, cmbMemberIndex}) {
        // A minimum contents length of 16 characters keeps these combos from growing to fit their
        // longest sector or index name.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(16);
    }
    auto* sector = new QGridLayout;
    sector->setVerticalSpacing(2);
    sector->addWidget(new QLabel("Exchange", this), 0, 0);
    sector->addWidget(txtExchange, 0, 1);
    sector->addWidget(new QLabel("Country", this), 0, 2);
    sector->addWidget(txtCountry, 0, 3);
    sector->addWidget(new QLabel("Sector", this), 1, 0);
    // The three combos span columns 1 to 3 so they take the width of both the Exchange and Country
    // rows. Column 4 takes the stretch, keeping the grid packed to the left.
    sector->addWidget(cmbGICSSector, 1, 1, 1, 3);
    sector->addWidget(new QLabel("Industry", this), 2, 0);
    sector->addWidget(cmbGICSIndustry, 2, 1, 1, 3);
    sector->addWidget(new QLabel("Member Index's", this), 3, 0);
    sector->addWidget(cmbMemberIndex, 3, 1, 1, 3);
    sector->setColumnStretch(4, 1);

    // Financial information.
    labLastPrice = valueLabel(this);
    labPriceGrowth = valueLabel(this);
    labFirstDataRecord = valueLabel(this);
    txtSOI = box(this);
    // The shares-on-issue box is wider than the others because it holds a large count.
    txtSOI->setFixedWidth(84);
    txtEPS = box(this);
    txtPaidValue = box(this, "Fully Paid");
    labMarketCap = valueLabel(this);
    labPERatio = valueLabel(this);
    QGridLayout* financial = captionedPairs(this, {{"Last Price", labLastPrice},
                                                   {"Price Growth (%)", labPriceGrowth},
                                                   {"First Record", labFirstDataRecord},
                                                   {"Shares On Issue", txtSOI},
                                                   {"Earnings per Share", txtEPS},
                                                   {"Paid Value", txtPaidValue},
                                                   {"Market Capitalisation", labMarketCap},
                                                   {"Price Earnings Ratio", labPERatio}});

    // Total dividend.
    for (auto& label : labDivYear) {
        label = new QLabel(this);
        label->setAlignment(Qt::AlignCenter);
        label->setFixedWidth(20);
    }
    txtTotalDiv = box(this);
    labYTDFinDiv = valueLabel(this);
    labLastYearDiv = valueLabel(this);
    labLastFinDiv = valueLabel(this);
    labAvgPADiv = valueLabel(this);
    labAvgFinDiv = valueLabel(this);
    labYield = valueLabel(this);
    labFinYield = valueLabel(this);
    btnMoreDetail = new QPushButton("&History...", this);
    auto* totals = new QGridLayout;
    totals->setVerticalSpacing(2);
    // Row 0 holds the two column headings, each spanning its year label and value columns (1 to 2
    // and 3 to 4).
    totals->addWidget(new QLabel("Calendar Yr", this), 0, 1, 1, 2, Qt::AlignCenter);
    totals->addWidget(new QLabel("Financal Yr", this), 0, 3, 1, 2, Qt::AlignCenter);
    totals->addWidget(new QLabel("Y.T.D Dividends", this), 1, 0);
    totals->addWidget(labDivYear[0], 1, 1);
    totals->addWidget(txtTotalDiv, 1, 2);
    totals->addWidget(labDivYear[2], 1, 3);
    totals->addWidget(labYTDFinDiv, 1, 4);
    totals->addWidget(new QLabel("Previous Year", this), 2, 0);
    totals->addWidget(labDivYear[1], 2, 1);
    totals->addWidget(labLastYearDiv, 2, 2);
    totals->addWidget(labDivYear[3], 2, 3);
    totals->addWidget(labLastFinDiv, 2, 4);
    totals->addWidget(new QLabel("3 Year Average", this), 3, 0);
    totals->addWidget(labAvgPADiv, 3, 2);
    totals->addWidget(labAvgFinDiv, 3, 4);
    totals->addWidget(new QLabel("Estimated Yield %", this), 4, 0);
    totals->addWidget(labYield, 4, 2);
    totals->addWidget(labFinYield, 4, 4);
    totals->addWidget(btnMoreDetail, 5, 3, 1, 2);
    totals->setColumnStretch(0, 1);

    // Currently announced dividend.
    txtFrankedPercentage = box(this, "100");
    txtDIV = box(this);
    cmbDivType = list(this, {"Interim", "Final", "Special"});
    labExDivDate = valueLabel(this);
    labDivPayDate = valueLabel(this);
    labCurrentYield = valueLabel(this);
    // The date labels are widened to 90 pixels to hold a formatted date.
    for (QLabel* date : {labExDivDate, labDivPayDate})
        date->setFixedWidth(90);
    QGridLayout* announced = captionedPairs(this, {{"Franking Percentage", txtFrankedPercentage},
                                                   {"Dividend Amount", txtDIV},
                                                   {"Dividend Type", cmbDivType},
                                                   {"Ex-Dividend Date", labExDivDate},
                                                   {"Date Payable", labDivPayDate},
                                                   {"Current Dividend Yield %", labCurrentYield}});

    // Historical information.
    grdFundInfo = new QTableWidget(CompanyDisplay::kGridRows, CompanyDisplay::kGridColumns, this);
    // With both headers hidden, row 0 and column 0 of the table act as its headings, coloured by
    // applyGridCell.
    grdFundInfo->horizontalHeader()->hide();
    grdFundInfo->verticalHeader()->hide();
    grdFundInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFundInfo->setSelectionMode(QAbstractItemView::SingleSelection);
    // Scrollbars are off, so the fixed size must hold every row. The height is the number of rows
    // times the 285-twip row height plus the frame on both sides. The width is a 1880-twip first
    // column plus six 870-twip columns plus the frame.
    grdFundInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdFundInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdFundInfo->verticalHeader()->setMinimumSectionSize(pixels(285));
    grdFundInfo->verticalHeader()->setDefaultSectionSize(pixels(285));
    grdFundInfo->setFixedSize(pixels(1880 + 6 * 870) + 2 * grdFundInfo->frameWidth(),
                              CompanyDisplay::kGridRows * pixels(285) + 2 * grdFundInfo->frameWidth());
    // Presses on the viewport reach eventFilter, which turns them into the title-click chart
    // action.
    grdFundInfo->viewport()->installEventFilter(this);
    // The item titles fit their column of 1880 twips, as they did in the
    // original font.
    {
        QFont gridFont = font();
        gridFont.setPointSizeF(7.5);
        grdFundInfo->setFont(gridFont);
    }
    auto* hint = new QLabel("(      Click item title for a 5 year chart      )", this);
    hint->setAlignment(Qt::AlignCenter);
    auto* history = new QVBoxLayout;
    history->setSpacing(1);
    history->addWidget(grdFundInfo);
    history->addWidget(hint);

    // The cycle label stretches across its row, so it lifts the fixed width and aligns left like
    // prose.
    labDivCycle = valueLabel(this);
    labDivCycle->setMinimumWidth(0);
    labDivCycle->setMaximumWidth(QWIDGETSIZE_MAX);
    labDivCycle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* cycle = new QHBoxLayout;
    cycle->addWidget(new QLabel("Dividend Cycle", this));
    cycle->addWidget(labDivCycle, 1);

    // The window stores nothing: the profile is edited in the fundamental
    // history window, so the text here makes no promise of saving.
    txtMainActivity = new QPlainTextEdit("Not Specified for this code.\n", this);
    txtMainActivity->setFixedHeight(58);
    txtMainActivity->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        QPalette palette = txtMainActivity->palette();
        // The profile box uses the heading colour as its base, so it matches the section headings.
        palette.setColor(QPalette::Base, kHeadingColour);
        txtMainActivity->setPalette(palette);
    }
    auto* profile = new QVBoxLayout;
    profile->addWidget(txtMainActivity);

    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    left->addLayout(section(this, " Sector Information ", sector));
    left->addLayout(section(this, " Financial Information", financial));
    left->addLayout(section(this, " Total Dividend", totals));
    left->addLayout(section(this, " Currently Announced Dividend", announced));
    left->addLayout(section(this, " Next Dividend", cycle));
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->addLayout(section(this, " Historical Information", history));
    right->addLayout(section(this, "Company Profile Information", profile));
    right->addStretch(1);
    auto* body = new QHBoxLayout;
    body->setSpacing(10);
    // The left column takes the spare width, and the right column keeps the grid's fixed width.
    body->addLayout(left, 1);
    body->addLayout(right, 0);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(4);
    outer->addLayout(top);
    outer->addWidget(txtCompanyName);
    outer->addLayout(body, 1);

    // The controls the display fills out of the user's view.
    labReportDate = new QLabel(this);
    txtNextDiv = box(this);
    cmbNextDivType = list(this, {"Interim", "Final"});
    labNextDivDate = new QLabel(this);
    btnNextDivDate = new QPushButton("...", this);
    labExpectedYield = new QLabel(this);
    labParValue = new QLabel(this);
    txtParValue = box(this);
    cmbSellShort = list(this, {"No", "Yes"});
    cmbOptionsAvailable = list(this, {"No", "Yes"});
    cmbCFDAvailable = list(this, {"No", "Yes"});
    for (QWidget* hidden : std::initializer_list<QWidget*>{labReportDate, txtNextDiv, cmbNextDivType, labNextDivDate,
                                                           btnNextDivDate, labExpectedYield, labParValue, txtParValue,
                                                           cmbSellShort, cmbOptionsAvailable, cmbCFDAvailable})
        hidden->hide();

    // The invisible spot that shows and hides the official-use panel.
    Image1 = new QLabel(this);
    // The label has no text or picture, so it is an invisible square. eventFilter turns a press on
    // it into Image1_Click. Form_Load places it in the bottom-left corner.
    Image1->setFixedSize(pixels(225), pixels(270));
    Image1->installEventFilter(this);

    // The panel is built after the main layout so it is not managed by a layout. Its position
    // comes from setGeometry and later moves.
    buildOfficialPanel();

    // Every change of selection, including the one Form_Load makes at its end, shows the chosen
    // company.
    connect(cmbAvailableCodes, &QComboBox::currentIndexChanged, this, [this] { cmbAvailableCodes_Click(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOk_Click(); });
    connect(btnMoreDetail, &QPushButton::clicked, this, [this] { btnMoreDetail_Click(); });
    connect(btnNextDivDate, &QPushButton::clicked, this, [this] { btnNextDivDate_Click(); });
    // Each line edit is filtered. eventFilter uses this for the web box's double click and for
    // typing and focus in the boxes that stay editable.
    for (QLineEdit* edit : {txtDIV, txtTotalDiv, txtNextDiv, txtEPS, txtSOI, txtParValue, txtPaidValue,
                            txtFrankedPercentage, txtCountry, txtExchange, txtCompanyName, txtWebURL})
        edit->installEventFilter(this);
    txtMainActivity->installEventFilter(this);

    // Nothing typed here is stored. The boxes whose figure works out a
    // yield, ratio or capitalisation stay open for trying figures; the
    // others only show the stored company, and look it.
    for (QLineEdit* whatIf : {txtDIV, txtTotalDiv, txtNextDiv, txtEPS, txtSOI})
        whatIf->setToolTip("Type a figure to work out the value it gives; figures typed here are not saved.");
    for (QLineEdit* shown : {txtParValue, txtPaidValue, txtFrankedPercentage, txtCountry, txtExchange,
                             txtCompanyName, txtWebURL}) {
        shown->setReadOnly(true);
        QPalette palette = shown->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        shown->setPalette(palette);
    }
    txtMainActivity->setReadOnly(true);
    // The lists of the stored company's choices (sector, industry, dividend
    // types, short selling, options, CFD's) take no choice either; their
    // text stays as plain to read as the boxes', on their background. The
    // code list and the index memberships are for looking through and stay
    // open.
    for (QComboBox* shown : {cmbGICSSector, cmbGICSIndustry, cmbDivType, cmbNextDivType, cmbSellShort,
                             cmbOptionsAvailable, cmbCFDAvailable}) {
        // Disabling the combos blocks any choice. The disabled palette then takes the active text
        // colours and the window background, so the stored choice reads like the read-only boxes.
        shown->setEnabled(false);
        QPalette palette = shown->palette();
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
        palette.setColor(QPalette::Disabled, QPalette::Button, palette.color(QPalette::Active, QPalette::Window));
        palette.setColor(QPalette::Disabled, QPalette::Base, palette.color(QPalette::Active, QPalette::Window));
        shown->setPalette(palette);
    }
}

void frmFundamental4::buildOfficialPanel()
{
    // The panel is a child of the window laid over its contents. Its geometry is given in twips
    // and converted by pixels.
    picImportDiv = new OfficialPanel(this);
    picImportDiv->setAutoFillBackground(true);
    picImportDiv->setFrameShape(QFrame::Box);
    picImportDiv->setGeometry(0, pixels(1665), pixels(8895), pixels(3810));
    // Reparents a control into the panel and places it in twips. This is why the panel's controls
    // are created without a parent.
    auto at = [this](QWidget* control, int left, int top, int width, int height) {
        control->setParent(picImportDiv);
        control->setGeometry(pixels(left), pixels(top), pixels(width), pixels(height));
    };
    auto* title = new QLabel("Fundamental Update - OFFICIAL USE ONLY");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    at(title, 180, 150, 5000, 300);
    btnCancel = new QPushButton("X");
    at(btnCancel, 8340, 90, 420, 360);
    btnImportNewDiv = new QPushButton("Import into New Dividend Database");
    at(btnImportNewDiv, 180, 840, 3400, 375);
    auto* columns = new QLabel("Symbol          Amount (c)      EX-Date                  Book Date               "
                               "Pay Date                 Frank (%)       Type ");
    at(columns, 180, 1335, 8600, 255);
    const char* reviewTexts[] = {"Symbol", "Amount (c)", "Ex-Date", "Book Date", "Pay Date", "Frank %"};
    const int reviewLeft[] = {180, 1080, 1980, 3180, 4380, 5580};
    const int reviewWidth[] = {840, 840, 1140, 1140, 1140, 840};
    // Each review box gets its starting text, left edge and width from the matching entries of the
    // three arrays.
    for (std::size_t i = 0; i < txtDivInfo.size(); ++i) {
        txtDivInfo[i] = new QLineEdit(reviewTexts[i]);
        at(txtDivInfo[i], reviewLeft[i], 1590, reviewWidth[i], 315);
    }
    cmbDividendtype = list(nullptr, {"Interim", "Final", "Special"});
    at(cmbDividendtype, 6480, 1590, 1200, 315);
    btnNextDiv = new QPushButton("Add Record");
    at(btnNextDiv, 5580, 2040, 1200, 375);
    btnCancalDiv = new QPushButton("Cancel");
    at(btnCancalDiv, 6840, 2040, 1200, 375);
    btnPriceAsAt = new QPushButton("Build Price Jun30 File");
    at(btnPriceAsAt, 180, 2640, 2400, 375);
    txtStartYr = new QLineEdit("2000");
    at(txtStartYr, 2700, 2670, 660, 315);
    // The year boxes have no label of their own for a refusal to name.
    txtStartYr->setAccessibleName("Start Year");
    auto* to = new QLabel("To");
    at(to, 3420, 2700, 300, 255);
    txtEndYear = new QLineEdit("2008");
    at(txtEndYear, 3780, 2670, 660, 315);
    txtEndYear->setAccessibleName("End Year");
    auto* output = new QLabel("Builds PriceJun30.csv in the Common folder of the install folder");
    output->setWordWrap(true);
    at(output, 180, 3060, 5400, 500);
    btnUpdateHistory = new QPushButton("Update History");
    at(btnUpdateHistory, 6840, 2640, 1800, 375);
    btnImportIndexMember = new QPushButton("Import Index Member");
    at(btnImportIndexMember, 180, 5175, 2400, 375);
    btnBuildIndexView = new QPushButton("Build Index View Files");
    at(btnBuildIndexView, 2700, 5175, 2400, 375);
    btnImportGICS = new QPushButton("Import Sector Codes");
    at(btnImportGICS, 180, 5745, 2400, 375);
    btnGICSViewFiles = new QPushButton("Build Sector View Files");
    at(btnGICSViewFiles, 2700, 5745, 2400, 375);
    // Chooses the code the same way as the constructor, by the caller's range, so the history
    // update opens on the company given by the caller or the active chart.
    connect(btnUpdateHistory, &QPushButton::clicked, this, [this] {
        const bool fromCaller =
            CallerId >= CompanyWindowCaller::FundamentalScan && CallerId <= CompanyWindowCaller::SelectStocks;
        frmFundamentalHistoryUpdate history(fromCaller ? SelectedCode : activeChartCode(), this);
        history.exec();
    });
    connect(btnImportNewDiv, &QPushButton::clicked, this, [this] { btnImportNewDiv_Click(); });
    connect(btnImportGICS, &QPushButton::clicked, this, [this] { btnImportGICS_Click(); });
    connect(btnImportIndexMember, &QPushButton::clicked, this, [this] { btnImportIndexMember_Click(); });
    connect(btnBuildIndexView, &QPushButton::clicked, this, [this] { btnBuildIndexView_Click(); });
    connect(btnGICSViewFiles, &QPushButton::clicked, this, [this] { btnGICSViewFiles_Click(); });
    connect(btnPriceAsAt, &QPushButton::clicked, this, [this] { btnPriceAsAt_Click(); });
    // Spins the event loop until a panel button or closeEvent sets DivImportAction to a nonzero
    // value. Add Record gives 1; Cancel, the X button and closing give 2. The QPointer ends the
    // loop if the window is destroyed while it waits, so the loop never reads a deleted object.
    WaitForDivReply = [this] {
        QPointer<frmFundamental4> alive(this);
        while (alive && DivImportAction == 0)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    connect(btnNextDiv, &QPushButton::clicked, this, [this] { btnNextDiv_Click(); });
    connect(btnCancalDiv, &QPushButton::clicked, this, [this] { btnCancalDiv_Click(); });
    MiscFunctions::EscapeClicks(btnCancalDiv);
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    // The panel starts hidden and appears only through a click on Image1.
    picImportDiv->hide();
}

void frmFundamental4::Form_Load()
{
    // Registers this window for openWindow and ShowFromMenu.
    openCompanyWindow() = this;
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect();
    const QSize wanted = sizeHint().expandedTo(QSize(pixels(12080), 600));
    // A screen narrower than 12500 twips opens the window maximised. Otherwise the window takes
    // its size hint, widened to at least 12080 twips and 600 pixels high.
    if (screen.isValid() && screen.width() < pixels(12500))
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        resize(wanted);
    if (QWidget* main = mainWindowLink().mdiMainStartup)
        CenterWindow(static_cast<QWidget*>(this), main);
    // The hidden spot and the panel are placed after sizing, since both positions depend on the
    // final width and height.
    Image1->move(2, height() - Image1->height() - 2);
    picImportDiv->move(width() - picImportDiv->width(), picImportDiv->y());

    auto& shared = DataBaseDef::sharedDatabases();
    // The call returns the number of companies. With none, or on failure, the code list stays
    // empty and no company is shown.
    CodeCount = DataBaseDef::OpenFundamentalDatabase(0);
    if (CodeCount <= 0)
        return;
    int selected = 0;
    auto& records = shared.FundamentalRecords;
    records.moveFirst();
    {
        // Signals are blocked while filling. Otherwise the first addItem, which makes index 0
        // current, would show a company before the list and sector combos are ready.
        const QSignalBlocker quiet(cmbAvailableCodes);
        // The loop stops at whichever comes first, the count or the end of the records.
        for (int32_t i = 0; i < CodeCount && !records.eof(); ++i, records.moveNext()) {
            const FundamentalTables::CompanyRow row = FundamentalTables::CompanyFromRecord(records);
            // Each entry carries the company's Id as item data, which DisplayCompanyRecord uses to
            // read the row.
            cmbAvailableCodes->addItem(qs(CompanyDisplay::CodeListEntry(row)), row.Id);
            const std::string code = platform::text::upper(platform::text::trim(row.Symbol.value_or("")));
            // If several rows share the code, the last one wins. With no match, selected stays 0
            // and the first company is shown.
            if (code == SelectedCode)
                selected = cmbAvailableCodes->count() - 1;
        }
        // Resetting to -1 inside the blocker makes the later setCurrentIndex a real change even
        // when selected is 0, so the signal fires and the company is shown.
        cmbAvailableCodes->setCurrentIndex(-1);
    }
    const auto& state = programState();
    // The sector and industry combos are filled before the selection, because DisplayCompanyRecord
    // selects positions within them.
    FundamentalsInternal::AddIndustryCodes(cmbGICSSector, state.SectorTable);
    FundamentalsInternal::AddIndustryCodes(cmbGICSIndustry, state.IndustryGroupTable);
    cmbAvailableCodes->setCurrentIndex(selected);
}

void frmFundamental4::cmbAvailableCodes_Click()
{
    // An index of -1 means no selection, as while Form_Load resets the list, so nothing is shown.
    if (cmbAvailableCodes->currentIndex() >= 0)
        DisplayCompanyRecord();
}

void frmFundamental4::DisplayCompanyRecord()
{
    auto& shared = DataBaseDef::sharedDatabases();
    const auto id = static_cast<int32_t>(cmbAvailableCodes->currentData().toLongLong());
    auto company = FundamentalTables::ReadCompany(shared.FundamentalDatabase, id);
    // The read gives an outer and an inner optional. A failed read or a missing row returns early
    // and leaves the previous company on screen.
    if (!company || !*company)
        return;
    const FundamentalTables::CompanyRow& row = **company;

    CompanyDisplay::CompanyFacts facts;
    const std::string code = CompanyDisplay::CompanyCode(row);
    // The dividend database is opened on first use only, so the dividend cycle and history below
    // can be read from it.
    if (!shared.DividendRecordsReady)
        DataBaseDef::OpenDividendDatabase();
    facts.CycleText = DividendInfo::GetDividendCycle(code, facts.PaymentsPerYear);
    facts.DividendCount = DividendInfo::GetDividendHistory(code, facts.Dividends);
    auto& state = programState();
    const std::string pricePath = CompanyDisplay::PriceFilePath(state.CurrentDataPath, code, true);
    // With no price file the last close is 0, and DescribeCompany receives that as the price
    // behind its figures.
    facts.LastClose = pricePath.empty() ? 0.0f : DataFileRoutines::ReadLastClose(pricePath);
    facts.FirstDate = platform::toInt32(state.EodHeaderBuffer.FirstDate);
    facts.LongDateFormat = state.LongDateFormat;
    // The sector and industry positions are looked up through callbacks. DescribeCompany then
    // returns indexes that fit the combos filled in Form_Load.
    facts.SectorPosition = [](int32_t sector) { return IndustryGroups::GetSectorIndex(sector); };
    facts.IndustryGroupPosition = [](int32_t group) { return IndustryGroups::GetIndustryGroupIndex(group); };
    const CompanyDisplay::CompanyFields fields = CompanyDisplay::DescribeCompany(row, facts);

    // The code, dividend count and dividends are kept for the history grid, the chart titles and
    // the older five-year sums.
    CurrentCode = fields.Code;
    DividendCount = facts.DividendCount;
    Dividends = facts.Dividends;

    // An index outside the combo's items clears the selection to -1, leaving the combo blank
    // rather than showing a wrong entry.
    auto select = [](QComboBox* combo, int position) {
        combo->setCurrentIndex(position >= 0 && position < combo->count() ? position : -1);
    };
    txtCompanyName->setText(qs(fields.txtCompanyName));
    txtWebURL->setText(qs(fields.txtWebURL));
    select(cmbGICSSector, fields.cmbGICSSector);
    select(cmbGICSIndustry, fields.cmbGICSIndustry);
    cmbMemberIndex->clear();
    for (const std::string& name : fields.cmbMemberIndex)
        cmbMemberIndex->addItem(qs(name));
    // Selecting 0 shows the first index membership. On an empty list it falls to -1.
    select(cmbMemberIndex, 0);
    labLastPrice->setText(qs(fields.labLastPrice));
    labFirstDataRecord->setText(qs(fields.labFirstDataRecord));
    select(cmbSellShort, fields.cmbSellShort);
    select(cmbOptionsAvailable, fields.cmbOptionsAvailable);
    select(cmbCFDAvailable, fields.cmbCFDAvailable);
    txtMainActivity->setPlainText(qs(fields.txtMainActivity));
    txtExchange->setText(qs(fields.txtExchange));
    txtCountry->setText(qs(fields.txtCountry));
    txtSOI->setText(qs(fields.txtSOI));
    labMarketCap->setText(qs(fields.labMarketCap));
    txtEPS->setText(qs(fields.txtEPS));
    txtPaidValue->setText(qs(fields.txtPaidValue));
    labPERatio->setText(qs(fields.labPERatio));

    btnMoreDetail->setEnabled(fields.btnMoreDetail);
    labYield->setText(qs(fields.labYield));
    labFinYield->setText(qs(fields.labFinYield));
    labLastYearDiv->setText(qs(fields.labLastYearDiv));
    labYTDFinDiv->setText(qs(fields.labYTDFinDiv));
    txtTotalDiv->setText(qs(fields.txtTotalDiv));
    labAvgPADiv->setText(qs(fields.labAvgPADiv));
    labLastFinDiv->setText(qs(fields.labLastFinDiv));
    labAvgFinDiv->setText(qs(fields.labAvgFinDiv));
    for (std::size_t i = 0; i < labDivYear.size(); ++i)
        labDivYear[i]->setText(qs(fields.labDivYear[i]));
    txtDIV->setText(qs(fields.txtDIV));
    labExDivDate->setText(qs(fields.labExDivDate));
    labDivPayDate->setText(qs(fields.labDivPayDate));
    // The franking figure, dividend type and date tags are written only when DescribeCompany
    // supplies them. Otherwise the controls keep their earlier values.
    if (fields.txtFrankedPercentage)
        txtFrankedPercentage->setText(qs(*fields.txtFrankedPercentage));
    if (fields.cmbDivType)
        select(cmbDivType, *fields.cmbDivType);
    if (fields.labExDivDateTag)
        setTag(labExDivDate, *fields.labExDivDateTag);
    if (fields.labDivPayDateTag)
        setTag(labDivPayDate, *fields.labDivPayDateTag);
    txtNextDiv->setText(qs(fields.txtNextDiv));
    labCurrentYield->setText(qs(fields.labCurrentYield));
    labExpectedYield->setText(qs(fields.labExpectedYield));
    labReportDate->setText(qs(fields.labReportDate));
    labDivCycle->setText(qs(fields.labDivCycle));

    // The grid comes last because it uses CurrentCode and Dividends set above, and on the older
    // path it can overwrite labFirstDataRecord.
    fillGridFromDatabase(facts.LastClose);
}

void frmFundamental4::fillGridFromDatabase(float lastClose)
{
    auto& database = DataBaseDef::sharedDatabases().FundamentalDatabase;
    auto& state = programState();
    // An unknown answer (empty optional) is treated as yearly history. Only a definite false takes
    // the older five-year path.
    auto yearly = FundamentalTables::HasYearlyHistory(database);
    if (!yearly || *yearly) {
        auto years = FundamentalTables::ReadHistoryYears(database, CurrentCode);
        const auto history = CompanyDisplay::FillYearlyGrid(
            years ? *years : std::vector<FundamentalTables::HistoryYear>{}, years ? lastClose : 0.0f);
        showGrid(history.Grid);
        labPriceGrowth->setText(qs(history.labPriceGrowth));
        return;
    }
    // An older database: the five-year history, with June prices from the
    // price file named by the code as it stands.
    auto row = FundamentalTables::ReadOlderHistory(database, CurrentCode);
    // The outer and inner optionals are flattened into one, which is empty when the read fails or
    // the row is missing.
    const std::optional<FundamentalTables::OlderHistoryRow> older = row ? *row : std::nullopt;
    const std::string path = CompanyDisplay::PriceFilePath(state.CurrentDataPath, CurrentCode, false);
    // Only a positive start year replaces the first-record date. It is left blank when the price
    // file header cannot be read.
    if (older && older->StartYr && *older->StartYr > 0) {
        const bool read = !path.empty() && DataFileRoutines::ReadDataFileHeader(path, true);
        labFirstDataRecord->setText(
            read ? qs(CalendarFunctions::FormatDateWithPattern(platform::toInt32(state.EodHeaderBuffer.FirstDate),
                                                               "DD-MMM-YYYY"))
                 : QString());
    }
    CompanyDisplay::FiveYearFacts facts;
    facts.Today = state.TodaySerial;
    facts.CalendarTotals = &Dividends.CalendarTotals;
    // The shares-on-issue figure comes from the box, which DisplayCompanyRecord has just filled
    // with the stored value.
    facts.SharesOnIssueText = ss(txtSOI->text());
    // The path is captured by value so the callback holds its own copy for FillFiveYearGrid to
    // call. An empty path gives a close of 0.
    facts.CloseOnDate = [path](int32_t date, bool keepOpen) {
        return path.empty() ? 0.0f : DataFileRoutines::ReadCloseOnDate(path, date, keepOpen);
    };
    showGrid(CompanyDisplay::FillFiveYearGrid(older, facts));
}

void frmFundamental4::showGrid(const HistoryGrid& grid)
{
    // A copy is kept so grid clicks and the chart read the same cells and series that are shown.
    Grid = grid;
    // clearContents deletes the items, so applyGridCell creates a fresh item for every cell.
    grdFundInfo->clearContents();
    for (int column = 0; column < CompanyDisplay::kGridColumns; ++column)
        grdFundInfo->setColumnWidth(column, pixels(grid.ColumnTwips[std::size_t(column)]));
    for (int row = 0; row < CompanyDisplay::kGridRows; ++row) {
        grdFundInfo->setRowHeight(row, pixels(285));
        for (int column = 0; column < CompanyDisplay::kGridColumns; ++column)
            applyGridCell(grdFundInfo, row, column, grid.cell(row, column));
    }
}

void frmFundamental4::grdFundInfo_MouseDown(int button, double x, int row)
{
    // Only a left click (1) counts, within the first 1845 twips across, on a data row below the
    // heading row. For example, a left click at 900 twips on row 2 passes this check, and one at
    // 2000 twips does not.
    if (button != 1 || x > 1845 || row <= 0 || row >= CompanyDisplay::kGridRows)
        return;
    // A row with no item title has no series to chart.
    if (Grid.cell(row, 0).empty())
        return;
    // An empty title makes ShowHistoryChart build the default "<item> for <code>".
    std::string title;
    ShowHistoryChart(row, CurrentCode, title);
}

void frmFundamental4::ShowHistoryChart(int32_t row, const std::string& code, std::string& title)
{
    const CompanyDisplay::ItemSeries item = CompanyDisplay::HistoryItemSeries(Grid, row);
    ChartIt::SeriesTable series;
    series.Dates.assign(item.Dates.begin(), item.Dates.end());
    series.Values.assign(item.Values.begin(), item.Values.end());
    // The title counts as missing when it is empty or only leading spaces. In that case the row's
    // item name and the code make the title.
    if (platform::text::trimLeft(title).empty())
        title = Grid.cell(row, 0) + " for " + code;
    // The chart window is loaded with this window as parent and is run modally, so this method
    // returns only after it closes.
    frmFloatChart* chartWindow = frmFloatChart::load(this);
    chartWindow->setWindowTitle("Fundamental History Chart");
    chartWindow->picChartIt->Clear();
    ChartIt::PlotSeriesChart(*chartWindow->picChartIt, series, 6, ChartIt::ChartStyle::Line);
    chartWindow->picChartIt->Refresh();
    chartWindow->LabChartTitle->setText(qs("Chart of " + title));
    chartWindow->exec();
}

void frmFundamental4::btnOk_Click()
{
    close();
}

void frmFundamental4::btnMoreDetail_Click()
{
    // The first three characters of the selected entry's text are passed as the code.
    std::string code = ss(cmbAvailableCodes->currentText()).substr(0, 3);
    std::string name = platform::text::trim(ss(txtCompanyName->text()));
    ShowDividendDetail(code, name, this);
}

void frmFundamental4::btnNextDiv_Click()
{
    // Add Record's 1 and Cancel's 2 end the loop in WaitForDivReply. The code that started the
    // wait reads which one was chosen.
    DivImportAction = 1;
}

void frmFundamental4::btnCancalDiv_Click()
{
    DivImportAction = 2;
}

void frmFundamental4::btnCancel_Click()
{
    // The X button ends a wait as a cancel and also hides the panel.
    DivImportAction = 2;
    picImportDiv->hide();
}

void frmFundamental4::Image1_Click()
{
    // Each click toggles the panel. When shown, it moves to 120 twips from the left and is raised
    // above the other controls.
    if (picImportDiv->isVisible()) {
        picImportDiv->hide();
        return;
    }
    picImportDiv->move(pixels(120), picImportDiv->y());
    picImportDiv->show();
    picImportDiv->raise();
}

void frmFundamental4::btnNextDivDate_Click()
{
    auto& state = programState();
    // The label's tag holds the stored date serial. Its leading number seeds the calendar's start
    // date.
    const int32_t tag = platform::toInt32(platform::text::leadingNumber(tagOf(labNextDivDate)));
    state.CalendarStartDate = tag;
    if (ShowCalendar)
        ShowCalendar();
    // A nonzero result is taken as a chosen date. The label shows it, its tag takes the new serial
    // and the unsaved-changes flag is set.
    if (state.CalendarResultDate != 0) {
        labNextDivDate->setText(
            qs(CalendarFunctions::FormatDateWithPattern(state.CalendarResultDate, state.LongDateFormat)));
        setTag(labNextDivDate, std::to_string(state.CalendarResultDate));
        state.UnsavedChangesFlag = true;
        return;
    }
    // With no choice, the label goes back to the tag's date, or "Not Released" when the tag gives
    // 0 or less.
    labNextDivDate->setText(tag <= 0 ? QString("Not Released")
                                     : qs(CalendarFunctions::FormatDateWithPattern(tag, state.LongDateFormat)));
}

void frmFundamental4::txtWebURL_DblClick()
{
    const std::string address = CompanyDisplay::WebAddress(ss(txtWebURL->text()));
    const int answer = platform::MsgBox(
        "You are about to access an internet site. Click 'OK' to proceed or 'Cancel' to quit.", platform::MB_OKCancel,
        "Brindle Markets");
    // The site opens unless the user pressed Cancel, and only when the address is not empty.
    if (answer != platform::IDCANCEL && !address.empty())
        WebFunctions::OpenURL(address,
                              "There is a problem accessing the URL requested. Try logging onto the internet manually.");
}

void frmFundamental4::recalculateAfter(QLineEdit* edit)
{
    // Each what-if figure is worked against the last price shown. Only the label that belongs to
    // the edited box is recalculated.
    const std::string price = ss(labLastPrice->text());
    const std::string text = ss(edit->text());
    if (edit == txtDIV)
        labCurrentYield->setText(qs(CompanyDisplay::YieldText(text, price)));
    else if (edit == txtTotalDiv)
        labYield->setText(qs(CompanyDisplay::YieldText(text, price)));
    else if (edit == txtNextDiv)
        labExpectedYield->setText(qs(CompanyDisplay::YieldText(text, price)));
    else if (edit == txtEPS)
        labPERatio->setText(qs(CompanyDisplay::PERatioText(text, price)));
    else if (edit == txtSOI)
        labMarketCap->setText(qs(CompanyDisplay::MarketCapText(text, price)));
}

bool frmFundamental4::eventFilter(QObject* watched, QEvent* event)
{
    // The press is consumed, so the table's own handling does not run. The cell under the mouse is
    // made current here instead.
    if (watched == grdFundInfo->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        const int row = grdFundInfo->rowAt(at.y());
        const int column = grdFundInfo->columnAt(at.x());
        if (row >= 0 && column >= 0)
            grdFundInfo->setCurrentCell(row, column);
        // Buttons map to 1 for left, 2 for right and 4 for any other.
        const int button = mouse->button() == Qt::LeftButton ? 1 : mouse->button() == Qt::RightButton ? 2 : 4;
        // The x position is converted to twips, with the frame width added, so
        // grdFundInfo_MouseDown can test it against the title column in twips.
        grdFundInfo_MouseDown(button, platform::twipsFromPixels(at.x() + grdFundInfo->frameWidth()), row);
        return true;
    }
    if (watched == Image1 && event->type() == QEvent::MouseButtonPress) {
        Image1_Click();
        return true;
    }
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Only editable boxes get the typing and focus handling. The profile box is read-only, so in
    // practice only the open line edits qualify.
    const bool editable = edit ? !edit->isReadOnly() : watched == txtMainActivity && !txtMainActivity->isReadOnly();
    // The web box is read-only, so its double click is handled before the editable check would
    // send it on unhandled.
    if (edit == txtWebURL && event->type() == QEvent::MouseButtonDblClick) {
        txtWebURL_DblClick();
        return true;
    }
    if (!editable)
        return QDialog::eventFilter(watched, event);
    // The boxes open for typing are the figures of the what-if sums.
    const bool numeric = edit != nullptr;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (numeric)
            MiscFunctions::SelectAllText(edit);
        break;
    case QEvent::FocusOut:
        if (edit)
            recalculateAfter(edit);
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Any key that types a character, or Return, Enter, Escape or Backspace, sets the
        // unsaved-changes flag.
        if (!key->text().isEmpty() || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_Escape || key->key() == Qt::Key_Backspace)
            programState().UnsavedChangesFlag = true;
        // FilterNumericKey returning true swallows the key. Its third argument is false only for
        // the shares-on-issue box.
        if (numeric && MiscFunctions::FilterNumericKey(this, key, edit != txtSOI))
            return true;
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmFundamental4::paintEvent(QPaintEvent* event)
{
    // The dialog paints first, and the rounded frame is drawn over it from just below the company
    // name box.
    QDialog::paintEvent(event);
    // The decorative frame round everything below the company name.
    QPainter painter(this);
    chart::DrawRoundedBox(painter, 2, txtCompanyName->geometry().bottom() + 3, width() - 1, height() - 4);
}

void frmFundamental4::closeEvent(QCloseEvent* event)
{
    // An import waiting for the operator ends as by its Cancel button.
    DivImportAction = 2;
    // The chart window is unloaded and the registration cleared before the base close, which
    // deletes this window through the delete-on-close attribute.
    frmFloatChart::unload();
    if (openCompanyWindow() == this)
        openCompanyWindow() = nullptr;
    QDialog::closeEvent(event);
}
