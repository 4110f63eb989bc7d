/*
 * A dialog for viewing and changing one end-of-day price file: its header fields and its daily
 * records. Form_Load reads the selected file's header into m_header and its records into
 * m_records, where slot 0 is never used. UpdateViewList then copies each record into a row of the
 * read-only grid, and the grid's cell texts become the working copy. Add, insert, edit, delete and
 * the multiply panel all change only those cells, and m_rowCount tracks the number of rows.
 * btnSave_Click rebuilds the header and the records from the form and the cells, then writes the
 * file. The export panel writes the cells out as comma-separated text instead.
 */
#include <datamanager/frmEditData.h>

#include <datamanager/DataManagerState.h>
#include <datamanager/EodFileRoutines.h>
#include <datamanager/Startup.h>

#include "WindowControls.h"

#include <common/CsvText.h>
#include <common/DataFiles.h>
#include <common/DateFunctions.h>
#include <common/IndustryGroups.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <tqmain/eod.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>

#include <array>
#include <cmath>
#include <limits>

using platform::qt::fromQString;
using platform::qt::toQString;
using MiscFunctions::CheckedBoxNumber;
using namespace DataManagerControls;

namespace EditDataText {

// Formats a price for the grid and the edit boxes. A magnitude that fits a single goes through the
// float path. A larger value takes the double formatter with the same pattern, and so does NaN,
// because a comparison with NaN is false.
std::string PriceText(double value)
{
    // The file keeps singles: shown by their shortest decimal, 24.97 reads
    // as typed rather than as 24.969999, and a row saved unchanged stores
    // the single it was loaded from.
    if (std::fabs(value) <= std::numeric_limits<float>::max())
        return platform::formatShortest(static_cast<float>(value), "0.00####");
    return platform::formatNumber(value, "0.00####");
}

// Maps a stored trading flag to the two-letter code shown in column 0. Flags 2, 3 and 4 have their
// own codes, and every other value, 1 included, shows as "Td". TradingFlagOfCode maps the codes
// back, so an unknown flag is saved again as 1.
std::string TradingCode(int16_t flag)
{
    switch (flag) {
    case 2: return "Ph";
    case 3: return "Pd";
    case 4: return "Nt";
    default: return "Td";
    }
}

// Reverses TradingCode. Any text other than the three codes, an empty cell included, becomes flag
// 1, the same value that "Td" stands for.
int16_t TradingFlagOfCode(const std::string& code)
{
    if (code == "Ph")
        return 2;
    if (code == "Pd")
        return 3;
    if (code == "Nt")
        return 4;
    return 1;
}

// Returns an empty string when the four prices agree, and otherwise a single message. The checks
// run as four groups, and a failing later group overwrites the message of an earlier one. Example:
// open 5, high 4, low 0 first gives "Open is greater than High.", and the low check then replaces
// it with "Low can not be zero.". The negated tests also catch negative values and NaN.
std::string PriceCheckMessage(double open, double high, double low, double close)
{
    std::string message;
    if (open > high)
        message = "Open is greater than High.";
    else if (close > high)
        message = "Close is greater than High.";
    else if (low > high)
        message = "Low is greater than High.";
    if (open < low)
        message = "Open is lower than Low.";
    else if (close < low)
        message = "Close is lower than Low.";
    else if (high < low)
        message = "High is lower than Low.";
    if (!(high > 0))
        message = "High can not be zero.";
    if (!(low > 0))
        message = "Low can not be zero.";
    return message;
}

// The clamp keeps an index of -1, which is what a combo with no selection reports, or any index
// past the end on a real pattern; -1 gives "DD-MMM-YYYY". The order of this list matches the
// entries in cmbDateFormat, so the combo index picks the same pattern here.
std::string ExportDate(int32_t date, int format)
{
    static const std::array<const char*, 8> patterns = {"DD-MMM-YYYY", "DD-MM-YYYY", "DD-MMM-YY", "DD-MM-YY",
                                                        "YYMMDD",      "YYYYMMDD",   "MM-DD-YY",  "MM-DD-YYYY"};
    return CalendarFunctions::FormatDateWithPattern(date, patterns[static_cast<std::size_t>(std::clamp(format, 0, 7))]);
}

} // namespace EditDataText

namespace {

using namespace EditDataText;

// The order of the headings fixes the column numbers used throughout: 0 is the trading code, 1 the
// date, 2 to 5 open, high, low and close, 6 the volume and 7 the open interest.
const std::array<const char*, 8> kHeadings = {"TF", "Date", "Open", "High", "Low", "Close", "Volume", "OpnInt"};
// Twips over 15 at the usual 96 dots an inch.
const std::array<int, 8> kColumnWidths = {28, 84, 56, 56, 56, 56, 70, 56};
// The order of these entries matches the codes list in btnReturn_Click and the mapping in
// btnEdit_Click. For each state, its combo index plus one is its stored trading flag.
const std::array<const char*, 4> kTradingStates = {"Traded (Td)", "Public Holiday (Ph)", "Padded Record (Pd)",
                                                   "Not Traded (Nt)"};
// The index of each entry is the SecurityType stored in the header. Form_Load accepts only indices
// 0 to 8 from the file, and fillSubTypes chooses its list from this index.
const std::array<const char*, 9> kInstrumentTypes = {"Not Specified", "Share", "Exchange Trade Option",
                                                     "Warrant", "Fixed Interest", "Trust",
                                                     "Futures", "Futures Options", "Index"};
// Form_Load maps the header's DisplayMultiplier onto an index in this list. It uses index 2,
// "1.00", for a new file and for any factor that is not in the list.
const std::array<const char*, 6> kMultipliers = {"0.01", "0.10", "1.00", "10.00", "100.00", "1000.00"};

// Cell texts are turned into numbers through this helper, both in the multiply pass and when
// saving.
double numberOf(const std::string& text)
{
    return platform::text::leadingNumber(text);
}

// The text is passed by copy. The mask and the separator count that the parser fills in are thrown
// away; only the returned date serial is used.
int32_t parseDate(std::string text)
{
    std::string mask;
    int16_t separators = 0;
    return DateFunctions::ParseDateText(text, mask, separators);
}

// Rounds halves to even and keeps the value inside 32 bits.
int32_t wholeNumber(double value)
{
    // Under the default rounding mode, 2.5 becomes 2 and 3.5 becomes 4.
    const double rounded = std::nearbyint(value);
    // The negated test is also true for NaN, because every comparison with NaN is false. The
    // self-inequality then tells NaN apart, which returns 0, from a value below the range, which
    // returns the minimum.
    if (!(rounded >= std::numeric_limits<int32_t>::min()))
        return rounded != rounded ? 0 : std::numeric_limits<int32_t>::min();
    if (rounded > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded);
}

// Every validation failure in the dialog ends here with a beep and a critical box. The function
// returns void, so callers can write "return dataError(...)" to stop at once.
void dataError(const std::string& message, const std::string& title)
{
    platform::Beep();
    platform::MsgBox(message, platform::MB_Critical, title);
}

QLineEdit* textBox(QWidget* parent, int x, int y, int width)
{
    auto* box = new QLineEdit(parent);
    box->setGeometry(x, y, width, 24);
    return box;
}

} // namespace

// ShowCalendar is built in the initializer list, before buildControls connects the date buttons
// that use it. Form_Load runs after every control exists, because it fills and reads them.
frmEditData::frmEditData(QWidget* parent) : QDialog(parent, kFixedDialog), ShowCalendar(modalCalendar(this))
{
    buildControls();
    Form_Load();
}

// All widgets sit at fixed pixel positions in a window of fixed size. buildExport copies
// fmeEditHeader's geometry, so the header frame must be created before it.
void frmEditData::buildControls()
{
    setWindowTitle("TQ-Data Manager - Edit Data");
    setFixedSize(720, 500);

    placedLabel(this, "Current Instrument:-", 10, 8, 130);
    labInstrumentName = placedLabel(this, "", 140, 8, 470);
    labInstrumentName->setStyleSheet("color: #008000;");
    placedLabel(this, "Number of Records:-", 10, 30, 130);
    labNumOfRecords = placedLabel(this, "", 140, 30, 100);
    btnSave = new QPushButton("Save", this);
    btnSave->setGeometry(624, 6, 86, 26);
    btnSave->setToolTip("Save the changes and close");
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSave_Click(); });
    btnCancel2 = new QPushButton("Close", this);
    btnCancel2->setGeometry(624, 34, 86, 26);
    btnCancel2->setToolTip("Close without saving");
    connect(btnCancel2, &QPushButton::clicked, this, [this] { btnCancel2_Click(); });

    fmeEditData = new QGroupBox("Instrument Data", this);
    fmeEditData->setGeometry(6, 62, 500, 406);
    // Direct editing is turned off. Every change goes through picEditBox or the multiply panel,
    // and the cell texts stay the only working copy of the records until Save.
    MSFlexGrid1 = new QTableWidget(0, 8, fmeEditData);
    MSFlexGrid1->setGeometry(8, 20, 484, 340);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->verticalHeader()->setDefaultSectionSize(20);
    for (int column = 0; column < 8; ++column) {
        MSFlexGrid1->setHorizontalHeaderItem(column, new QTableWidgetItem(kHeadings[column]));
        MSFlexGrid1->setColumnWidth(column, kColumnWidths[column]);
    }
    // A double click edits the current row, but only when the grid has rows; btnEdit_Click checks
    // this again.
    connect(MSFlexGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
        if (m_rowCount > 0)
            btnEdit_Click();
    });
    const std::array<std::pair<QPushButton**, const char*>, 5> buttons = {
        {{&btnAdd, "Add Data"}, {&btnInsertData, "Insert Record"}, {&btnEdit, "&Edit Data"}, {&btnDelete, "&Delete"},
         {&btnExport, "&Export"}}};
    // The five buttons are spaced 97 px apart: the first starts at x 8 and the fifth at x 396.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        *buttons[i].first = new QPushButton(buttons[i].second, fmeEditData);
        (*buttons[i].first)->setGeometry(8 + static_cast<int>(i) * 97, 368, 92, 28);
    }
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAdd_Click(); });
    connect(btnInsertData, &QPushButton::clicked, this, [this] { btnInsertData_Click(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEdit_Click(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDelete_Click(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExport_Click(); });

    fmeEditHeader = new QGroupBox("File Information", this);
    fmeEditHeader->setGeometry(512, 62, 202, 406);
    auto* h = fmeEditHeader;
    placedLabel(h, "Market Code", 8, 18, 180);
    txtMarket = textBox(h, 8, 38, 80);
    placedLabel(h, "Instrument Code", 8, 64, 180);
    txtASXCode = textBox(h, 8, 84, 120);
    placedLabel(h, "Company Name", 8, 110, 180);
    txtCompanyName = textBox(h, 8, 130, 186);
    placedLabel(h, "Industry Sector", 8, 156, 180);
    cmbIndGroup = new QComboBox(h);
    cmbIndGroup->setGeometry(8, 176, 186, 24);
    placedLabel(h, "Instrument Type", 8, 202, 180);
    cmbInstrumentType = new QComboBox(h);
    cmbInstrumentType->setGeometry(8, 222, 186, 24);
    for (const char* type : kInstrumentTypes)
        cmbInstrumentType->addItem(type);
    // Qt emits activated only when the user makes a choice, not when setCurrentIndex is called.
    // For that reason Form_Load calls fillSubTypes itself after setting the type.
    connect(cmbInstrumentType, &QComboBox::activated, this, [this](int index) { fillSubTypes(index); });
    placedLabel(h, "Instrument Sub Type", 8, 248, 180);
    cmbInstrumentSubType = new QComboBox(h);
    cmbInstrumentSubType->setGeometry(8, 268, 186, 24);
    placedLabel(h, "Expiry Date", 8, 296, 80);
    labExpiryDate = sunkenLabel(h, "", 84, 295, 74, 22);
    btnGetDate2 = new QPushButton("...", h);
    btnGetDate2->setGeometry(164, 294, 30, 24);
    // The picker opens on the expiry date shown. Unlike pickExportDate, whatever value it returns
    // is written back without a check that it is positive.
    connect(btnGetDate2, &QPushButton::clicked, this, [this] {
        const int32_t picked = pickCalendarDate(ShowCalendar, parseDate(fromQString(labExpiryDate->text())));
        labExpiryDate->setText(toQString(dateLabelText(picked)));
    });
    txtStrikePrice = textBox(h, 100, 321, 94);
    placedLabel(h, "Strike Price", 8, 322, 90)->setBuddy(txtStrikePrice);
    cmbDispMulti = new QComboBox(h);
    placedLabel(h, "Display Multiplication Factor", 8, 350, 186)->setBuddy(cmbDispMulti);
    // The combo is editable, so any factor can be typed. btnSave_Click refuses its line edit if
    // the text is not a number.
    cmbDispMulti->setEditable(true);
    cmbDispMulti->setGeometry(8, 372, 100, 24);
    for (const char* factor : kMultipliers)
        cmbDispMulti->addItem(factor);
    // When the user leaves the code box, the code is upper-cased. If the company name is blank, it
    // receives a copy of the code.
    connect(txtASXCode, &QLineEdit::editingFinished, this, [this] {
        txtASXCode->setText(txtASXCode->text().toUpper());
        if (txtCompanyName->text().trimmed().isEmpty())
            txtCompanyName->setText(txtASXCode->text());
    });

    buildExport();
    buildMultiply();
    buildEditBox();
    // The two floating panels are filtered so they can be dragged. The number boxes are filtered
    // for select-on-focus and key filtering; eventFilter handles both cases.
    for (QWidget* panel : {static_cast<QWidget*>(picEditBox), static_cast<QWidget*>(PicAdjustaData)})
        panel->installEventFilter(this);
    for (QLineEdit* box : {txtOpen, txtHigh, txtLow, txtClose, txtVolume, txtOpnInt, txtMultPrices, txtMultVol, txtMultOI})
        box->installEventFilter(this);
    // No default button: Enter in a box would otherwise press Save.
    for (auto* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
}

void frmEditData::buildMultiply()
{
    Image1 = new QPushButton(QString::fromUtf8("\u00d7"), this);
    Image1->setGeometry(6, 474, 24, 22);
    Image1->setToolTip("Multiply prices, volumes and open interest");
    connect(Image1, &QPushButton::clicked, this, [this] { Image1_Click(); });

    // The adjust panel is a child of the dialog, not of the data frame, so it floats over the
    // other controls. It stays hidden until Image1_Click shows it.
    PicAdjustaData = new QFrame(this);
    PicAdjustaData->setFrameShape(QFrame::Box);
    PicAdjustaData->setAutoFillBackground(true);
    PicAdjustaData->setGeometry(0, 0, 308, 215);
    auto* p = PicAdjustaData;
    placedLabel(p, "Adjust All Records ", 8, 4, 200)->setStyleSheet("font-weight: bold;");
    txtMultPrices = textBox(p, 160, 29, 80);
    // The default factors are 100 for prices and 1 for volume and open interest.
    txtMultPrices->setText("100");
    placedLabel(p, "Multiply Prices By", 8, 30, 140)->setBuddy(txtMultPrices);
    txtMultVol = textBox(p, 160, 57, 80);
    txtMultVol->setText("1");
    placedLabel(p, "Multiply Volume By", 8, 58, 140)->setBuddy(txtMultVol);
    txtMultOI = textBox(p, 160, 85, 80);
    txtMultOI->setText("1");
    placedLabel(p, "Multiply Open Int  By", 8, 86, 140)->setBuddy(txtMultOI);
    placedLabel(p, "Start Date", 8, 114, 80);
    labStartDate = sunkenLabel(p, "", 90, 113, 110, 22);
    btnStartDate = new QPushButton("....", p);
    btnStartDate->setGeometry(206, 112, 34, 24);
    placedLabel(p, "End Date", 8, 142, 80);
    labEndDate = sunkenLabel(p, "", 90, 141, 110, 22);
    btnEndDate = new QPushButton("....", p);
    btnEndDate->setGeometry(206, 140, 34, 24);
    // Both date buttons write into m_multiplyStart or m_multiplyEnd through pickExportDate, which
    // keeps the old date unless the pick is positive.
    connect(btnStartDate, &QPushButton::clicked, this, [this] {
        pickExportDate(m_multiplyStart, labStartDate);
    });
    connect(btnEndDate, &QPushButton::clicked, this, [this] { pickExportDate(m_multiplyEnd, labEndDate); });
    chkResetAdjustment = new QCheckBox("Reset Adjustment Header Record", p);
    chkResetAdjustment->setGeometry(8, 168, 290, 22);
    btnRun = new QPushButton("Adjust", p);
    btnRun->setGeometry(8, 190, 80, 22);
    connect(btnRun, &QPushButton::clicked, this, [this] { btnRun_Click(); });
    btnCloseAdjust = new QPushButton("Close", p);
    btnCloseAdjust->setGeometry(220, 190, 80, 22);
    connect(btnCloseAdjust, &QPushButton::clicked, this, [this] { btnCloseAdjust_Click(); });
    PicAdjustaData->hide();
}

// Keeps the range fields and their labels in step. btnRun_Click reads only the fields, never the
// label text.
void frmEditData::setMultiplyRange(int32_t start, int32_t end)
{
    m_multiplyStart = start;
    m_multiplyEnd = end;
    labStartDate->setText(toQString(dateLabelText(start)));
    labEndDate->setText(toQString(dateLabelText(end)));
}

void frmEditData::Image1_Click()
{
    PicAdjustaData->raise();
    // With no saved position, the panel is centred using fmeEditData's size. m_panelLeft and
    // m_panelTop are shared with the edit box, and dragPanel sets them, so after either panel is
    // dragged, both open where the last one was dropped.
    if (m_panelLeft == 0 && m_panelTop == 0)
        PicAdjustaData->move((fmeEditData->width() - PicAdjustaData->width()) / 2,
                             (fmeEditData->height() - PicAdjustaData->height()) / 2);
    else
        PicAdjustaData->move(m_panelLeft, m_panelTop);
    PicAdjustaData->show();
}

void frmEditData::btnCloseAdjust_Click()
{
    PicAdjustaData->hide();
}

void frmEditData::btnRun_Click()
{
    // Text that is not a number is refused first, and a factor of zero or less after that. Nothing
    // in the grid has changed at either point.
    if (MiscFunctions::RefuseNonNumber({txtMultPrices, txtMultVol, txtMultOI}))
        return;
    const double priceFactor = CheckedBoxNumber(txtMultPrices);
    const double volumeFactor = CheckedBoxNumber(txtMultVol);
    const double interestFactor = CheckedBoxNumber(txtMultOI);
    if (!(priceFactor > 0))
        return dataError("Price multiplier must be greater then 0.", "Adjustment Error");
    if (!(volumeFactor > 0))
        return dataError("Volume multiplier must be greater then 0.", "Adjustment Error");
    if (!(interestFactor > 0))
        return dataError("Open Interest multiplier must be greater then 0.", "Adjustment Error");

    // The grid rows are worked on by their own dates, so rows added, inserted
    // or deleted since loading are multiplied as they stand. Every product is
    // made first: a range that would not fit changes nothing.
    struct Product {
        int row;
        std::array<double, 4> prices;
        int64_t volume, interest;
    };
    // round3 rounds to three decimals. Example: "24.97" times 100 may come out a hair away from
    // 2497 in double arithmetic, and round3 gives exactly 2497 again before the value is stored as
    // a single.
    const auto round3 = [](double value) { return std::round(value * 1000.0) / 1000.0; };
    std::vector<Product> products;
    // Rows whose date lies outside the inclusive start-to-end range are skipped. Each collected
    // product keeps its grid row for the second pass.
    for (int row = 0; row < m_rowCount; ++row) {
        const int32_t date = parseDate(cell(row, 1));
        if (date < m_multiplyStart || date > m_multiplyEnd)
            continue;
        Product product{row, {}, 0, 0};
        for (int column = 2; column <= 5; ++column) {
            const double value = round3(numberOf(cell(row, column)) * priceFactor);
            // The limit is a single's range, because the price text is saved as a single. One
            // price too large aborts the whole run before any cell is touched.
            if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
                return dataError("Record " + std::to_string(row + 1) +
                                     ": the multiplied price is too large to store. Nothing has been changed.",
                                 "Adjustment Error");
            product.prices[static_cast<std::size_t>(column - 2)] = value;
        }
        // Volume and open interest are rounded to three decimals and then to a whole number,
        // halves to even. Example: 1001 times 1.5 is 1501.5, which becomes 1502.
        const double volume = std::nearbyint(round3(numberOf(cell(row, 6)) * volumeFactor));
        const double interest = std::nearbyint(round3(numberOf(cell(row, 7)) * interestFactor));
        // Both values must fit in 32 bits, the range that wholeNumber keeps when saving.
        for (double whole : {volume, interest})
            if (!(whole >= std::numeric_limits<int32_t>::min() && whole <= std::numeric_limits<int32_t>::max()))
                return dataError("Record " + std::to_string(row + 1) +
                                     ": the multiplied volume or open interest is too large to store. Nothing has "
                                     "been changed.",
                                 "Adjustment Error");
        product.volume = static_cast<int64_t>(volume);
        product.interest = static_cast<int64_t>(interest);
        products.push_back(product);
    }
    // The reset changes only m_header in memory. btnSave_Click writes it later, and it applies
    // even when no row falls in the range.
    if (chkResetAdjustment->isChecked()) {
        m_header.AdjustmentDate = 0;
        m_header.AdjustmentFactor = 0;
        m_header.AdjustedFlag = 0;
    }
    // Second pass, reached only when every product fitted. The code and the date cells are copied
    // unchanged, and the prices go back through PriceText as singles.
    for (const auto& product : products) {
        QStringList cells;
        for (int column = 0; column < 2; ++column)
            cells << toQString(cell(product.row, column));
        for (double price : product.prices)
            cells << toQString(PriceText(static_cast<float>(price)));
        cells << QString::number(product.volume) << QString::number(product.interest);
        setRow(product.row, cells);
    }
}

// The export panel has the same geometry as the File Information frame. btnExport_Click and
// btnCancel3_Click swap the two panels.
void frmEditData::buildExport()
{
    fmeExport = new QGroupBox("Export Data", this);
    fmeExport->setGeometry(fmeEditHeader->geometry());
    auto* e = fmeExport;
    placedLabel(e, "Exporting file to....", 8, 18, 186);
    labExportFile = placedLabel(e, "", 8, 40, 186);
    labExportFile->setWordWrap(true);
    labExportFile->setGeometry(8, 40, 186, 44);
    labExportFile->setStyleSheet("color: #008000;");
    btnBrowse = new QPushButton("&Browse", e);
    btnBrowse->setGeometry(8, 88, 86, 26);
    connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowse_Click(); });
    placedLabel(e, "Date Format:", 8, 122, 90);
    cmbDateFormat = new QComboBox(e);
    cmbDateFormat->setGeometry(96, 121, 98, 24);
    for (const char* format : {"DD-MMM-YYYY", "DD-MM-YYYY", "DD-MMM-YY", "DD-MM-YY", "YYMMDD", "YYYYMMDD",
                               "MM-DD-YY", "MM-DD-YYYY"})
        cmbDateFormat->addItem(format);
    // Index 5, "YYYYMMDD", is the default export format.
    cmbDateFormat->setCurrentIndex(5);
    chkSymbol = new QCheckBox("Include Symbol", e);
    chkSymbol->setGeometry(8, 152, 186, 22);
    chkSymbol->setChecked(true);
    ChkOI = new QCheckBox("Include the Open Int Field", e);
    ChkOI->setGeometry(8, 176, 186, 22);
    chkIncFolderTag = new QCheckBox("Include Folder Tag", e);
    chkIncFolderTag->setGeometry(8, 200, 186, 22);
    placedLabel(e, "Start Date:", 8, 232, 80);
    labExpStartDate = sunkenLabel(e, "", 8, 252, 110, 22);
    btnExpSDate = new QPushButton("...", e);
    btnExpSDate->setGeometry(122, 251, 30, 24);
    connect(btnExpSDate, &QPushButton::clicked, this, [this] { pickExportDate(m_exportStart, labExpStartDate); });
    placedLabel(e, "End Date:", 8, 282, 80);
    labExpEndDate = sunkenLabel(e, "", 8, 302, 110, 22);
    btnExpEndDate = new QPushButton("...", e);
    btnExpEndDate->setGeometry(122, 301, 30, 24);
    connect(btnExpEndDate, &QPushButton::clicked, this, [this] { pickExportDate(m_exportEnd, labExpEndDate); });
    btnExportData = new QPushButton("&Export", e);
    btnExportData->setGeometry(8, 366, 86, 28);
    connect(btnExportData, &QPushButton::clicked, this, [this] { btnExportData_Click(); });
    btnCancel3 = new QPushButton("&Cancel", e);
    btnCancel3->setGeometry(108, 366, 86, 28);
    connect(btnCancel3, &QPushButton::clicked, this, [this] { btnCancel3_Click(); });
    MiscFunctions::EscapeClicks(btnCancel3);
    fmeExport->hide();
}

void frmEditData::setExportRange(int32_t start, int32_t end)
{
    m_exportStart = start;
    m_exportEnd = end;
    labExpStartDate->setText(toQString(dateLabelText(start)));
    labExpEndDate->setText(toQString(dateLabelText(end)));
}

// A pick of zero or less leaves both the date and its label unchanged.
void frmEditData::pickExportDate(int32_t& date, QLabel* shown)
{
    if (const int32_t picked = pickCalendarDate(ShowCalendar, date); picked > 0) {
        date = picked;
        shown->setText(toQString(dateLabelText(date)));
    }
}

// m_records[0] is an unused slot, and the loaded records start at index 1. The loaded records win
// even when grid rows have since been deleted or added. With neither records nor rows, first and
// last keep the values the caller set.
void frmEditData::exportBounds(int32_t& first, int32_t& last) const
{
    // Without loaded records the rows the user added give the bounds.
    if (m_records.size() > 1) {
        first = DateFunctions::DayOf(m_records[1].Date);
        last = DateFunctions::DayOf(m_records.back().Date);
    } else if (m_rowCount > 0) {
        first = parseDate(cell(0, 1));
        last = parseDate(cell(m_rowCount - 1, 1));
    }
}

// Presets the export range to the full bounds and derives a default file name. Changes take effect
// only when btnExportData_Click runs.
void frmEditData::btnExport_Click()
{
    if (m_rowCount == 0)
        return;
    int32_t first = 0;
    int32_t last = 0;
    exportBounds(first, last);
    setExportRange(first, last);
    std::string path = platform::text::trim(fromQString(labInstrumentName->text()));
    const auto slash = path.find_last_of("/\\");
    // The dot is searched for only after the last slash, so a dot in a folder name is ignored.
    // Example: "a.b/XYZ.DAT" becomes "a.b/XYZ.CSV", and "a.b/XYZ" also becomes "a.b/XYZ.CSV".
    const auto point = path.find('.', slash == std::string::npos ? 0 : slash + 1);
    m_exportFile = (point == std::string::npos ? path : path.substr(0, point)) + ".CSV";
    labExportFile->setText(toQString(m_exportFile));
    // The panel is re-aligned with the header frame each time it is opened.
    fmeExport->setGeometry(fmeEditHeader->geometry());
    fmeExport->show();
    fmeExport->raise();
    fmeEditHeader->hide();
}

void frmEditData::btnCancel3_Click()
{
    fmeExport->hide();
    fmeEditHeader->show();
}

void frmEditData::btnBrowse_Click()
{
    platform::FileDialogRequest request;
    request.title = "Export Data File";
    // The file dialog opens on "*.CSV" until a file name exists.
    request.fileName = m_exportFile.empty() ? "*.CSV" : m_exportFile;
    request.filter = "Comma Separated (*.CSV)|*.CSV|Text File (*.TXT)|*.TXT|All Files (*.*)|*.*|";
    request.initialFolder = programState().ProgramFolder;
    request.mustExist = false;
    // The dialog does not ask before overwriting, because btnExportData_Click asks itself, using
    // the resolved path.
    request.confirmOverwrite = false;
    if (const auto chosen = platform::dialogs().saveFile(request)) {
        m_exportFile = *chosen;
        labExportFile->setText(toQString(m_exportFile));
    }
}

void frmEditData::btnExportData_Click()
{
    int32_t first = 0;
    int32_t last = 0;
    exportBounds(first, last);
    // The bounds come from exportBounds again, so a date picked outside the file is refused. The
    // checks run in order: the start against the first date, the end against the last date, then
    // the start against the end.
    if (m_exportStart < first)
        return dataError("The start date can not be before the first date in the file.", "Export Data");
    if (m_exportEnd > last)
        return dataError("The end date can not be after the last date in the file.", "Export Data");
    if (m_exportStart > m_exportEnd)
        return dataError("The start date can not be after the end date.", "Export Data");
    const std::string file = platform::paths::resolve(m_exportFile);
    if (platform::fileExists(file)) {
        platform::Beep();
        if (platform::MsgBox("File exists. Do you wish to overwrite it?", platform::MB_YesNo | platform::MB_Question,
                             "Export Data") != platform::IDYES)
            return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string symbol = platform::text::trim(fromQString(txtASXCode->text()));
    const int format = cmbDateFormat->currentIndex();
    std::string text;
    int count = 0;
    for (int row = 0; row < m_rowCount; ++row) {
        const int32_t date = parseDate(cell(row, 1));
        // Rows with no date, or with a date outside the range, are skipped. For that reason the
        // reported count can be lower than m_rowCount.
        if (date <= 0 || date < m_exportStart || date > m_exportEnd)
            continue;
        std::string line;
        // Each line holds an optional "1," folder tag, an optional symbol passed through
        // CsvText::Field, the date in the chosen pattern, and then the cells for open, high, low,
        // close and volume. Open interest is added only when ChkOI is ticked. Every line ends with
        // CR LF.
        if (chkIncFolderTag->isChecked())
            line += "1,";
        if (chkSymbol->isChecked())
            line += CsvText::Field(symbol) + ",";
        line += ExportDate(date, format);
        for (int column = 2; column <= (ChkOI->isChecked() ? 7 : 6); ++column)
            line += "," + CsvText::Field(cell(row, column));
        text += line + "\r\n";
        ++count;
    }
    // The whole export is written at once, so a failure leaves the old file.
    const bool written = platform::writeFileAtomic(file, text);
    // The cursor is restored before any message box, so the wait cursor never stays on over a
    // dialog.
    QApplication::restoreOverrideCursor();
    if (!written)
        return dataError("The export file " + m_exportFile + " could not be written.", "Export Data");
    platform::MsgBox(std::to_string(count) + " records have been written to the export file.",
                     platform::MB_Information, "Export Data");
}

void frmEditData::buildEditBox()
{
    picEditBox = new QFrame(this);
    picEditBox->setFrameShape(QFrame::Box);
    picEditBox->setAutoFillBackground(true);
    picEditBox->setGeometry(0, 0, 610, 136);
    placedLabel(picEditBox, "Edit Data Record", 8, 4, 200)->setStyleSheet("font-weight: bold;");
    labEditBoxTitle = placedLabel(picEditBox, "", 220, 4, 200);
    placedLabel(picEditBox, "Trading Flag", 8, 30, 90);
    cmbTradingFlag = new QComboBox(picEditBox);
    cmbTradingFlag->setGeometry(100, 29, 170, 24);
    // The headings and the boxes share the same x positions, so each box sits directly under its
    // heading.
    const std::array<const char*, 7> columns = {"Date", "Open", "High", "Low", "Close", "Volume", "Open Interest"};
    const std::array<int, 7> x = {8, 140, 214, 288, 362, 436, 516};
    std::array<QLabel*, 7> headings{};
    for (std::size_t i = 0; i < columns.size(); ++i)
        headings[i] = placedLabel(picEditBox, columns[i], x[i], 60, 80);
    labDate = sunkenLabel(picEditBox, "", 8, 82, 96, 22);
    btnDate = new QPushButton("...", picEditBox);
    btnDate->setGeometry(106, 81, 28, 24);
    connect(btnDate, &QPushButton::clicked, this, [this] { btnDate_Click(); });
    txtOpen = textBox(picEditBox, x[1], 82, 70);
    txtHigh = textBox(picEditBox, x[2], 82, 70);
    txtLow = textBox(picEditBox, x[3], 82, 70);
    txtClose = textBox(picEditBox, x[4], 82, 70);
    txtVolume = textBox(picEditBox, x[5], 82, 76);
    txtOpnInt = textBox(picEditBox, x[6], 82, 86);
    // Each figure is named by the heading over it when it is no number.
    const auto figures = figureBoxes();
    for (std::size_t i = 0; i < figures.size(); ++i)
        headings[i + 1]->setBuddy(figures[i]);
    // A price that is no number stays as typed, for OK to name it.
    for (QLineEdit* box : {txtOpen, txtHigh, txtLow, txtClose})
        connect(box, &QLineEdit::editingFinished, this, [box] {
            if (const auto price = MiscFunctions::BoxNumber(box))
                box->setText(toQString(PriceText(*price)));
        });
    btnReturn = new QPushButton("OK", picEditBox);
    btnReturn->setGeometry(440, 108, 76, 24);
    connect(btnReturn, &QPushButton::clicked, this, [this] { btnReturn_Click(); });
    btnCancel = new QPushButton("Cancel", picEditBox);
    btnCancel->setGeometry(522, 108, 76, 24);
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    // The states are added in kTradingStates order. btnReturn_Click depends on this order when it
    // turns the combo index into a code.
    for (const char* state : kTradingStates)
        cmbTradingFlag->addItem(state);
    picEditBox->hide();
}

void frmEditData::fillSubTypes(int type)
{
    static const std::vector<const char*> share = {"Ordinary", "Contributing", "Preference", "Company Option",
                                                   "Renounceable Right", "Convertable Note", "Unsecured Note",
                                                   "Debenture", "Capital", "Preferred Ordinary", "Special"};
    static const std::vector<const char*> option = {"Call", "Put"};
    static const std::vector<const char*> trust = {"Listed", "UnListed"};
    static const std::vector<const char*> plain = {"Ordinary"};
    // Type 1 gets the share list; types 2, 3 and 7 get Call and Put; type 5 gets Listed and
    // UnListed. Every other type, 0 included, gets only "Ordinary". The subtype is saved as an
    // index into this list, so the order of each list defines the stored SecuritySubType.
    const auto& list = type == 1 ? share : (type == 2 || type == 3 || type == 7) ? option : type == 5 ? trust : plain;
    cmbInstrumentSubType->clear();
    for (const char* entry : list)
        cmbInstrumentSubType->addItem(entry);
    // The first entry is selected. Form_Load then replaces it with the stored subtype when that
    // index is in range.
    cmbInstrumentSubType->setCurrentIndex(0);
}

void frmEditData::Form_Load()
{
    auto& manager = dataManagerState();
    auto& state = programState();
    // Records this window's address, as text, through WriteDataManagerRunning before anything else
    // is loaded.
    DataManagerStartup::WriteDataManagerRunning(std::to_string(reinterpret_cast<uintptr_t>(this)));
    m_newFile = manager.NewFileMode;
    const std::string path = platform::text::trim(manager.SelectedFilePath);
    // In new-file mode, a file that already exists is refused. m_refused blocks Save, the record
    // buttons and Add are disabled, and the grid stays empty. The window remains open so the user
    // can read the message and close it.
    if (m_newFile && platform::fileExists(platform::paths::resolve(path))) {
        m_refused = true;
        labInstrumentName->setText(toQString(path));
        dataError(EditDataText::kExistingFileMessage, EditDataText::kExistingFileTitle);
        setRecordButtons(false);
        btnAdd->setEnabled(false);
        cmbDispMulti->setCurrentIndex(2);
        return;
    }
    m_header = EodHeader{};
    // The header is read only for an existing file. If GetEODFileHeader fails, m_header keeps its
    // default values.
    if (!m_newFile && DataManagerFiles::GetEODFileHeader(path))
        m_header = manager.FileHeader;

    cmbIndGroup->clear();
    for (const auto& entry : state.IndustryGroupTable.Entries)
        cmbIndGroup->addItem(toQString(entry.Name), entry.Code);
    // The combined code is the industry times 100 plus the sector. Example: industry 45 and sector
    // 10 give 4510. btnSave_Click splits the code back the same way.
    const int32_t groupCode = m_header.GICSIndustry * 100 + m_header.GICSSector;
    cmbIndGroup->setCurrentIndex(IndustryGroups::GetIndustryGroupIndex(groupCode));
    cmbTradingFlag->setCurrentIndex(0);

    if (m_newFile) {
        txtMarket->setText(toQString(state.CurrentMarketCode));
        cmbDispMulti->setCurrentIndex(2);
        cmbInstrumentType->setCurrentIndex(0);
        fillSubTypes(0);
    } else {
        txtMarket->setText(toQString(platform::text::trim(tqmain::fieldText(m_header.Market))));
        txtASXCode->setText(toQString(platform::text::trim(tqmain::fieldText(m_header.Symbol))));
        txtCompanyName->setText(toQString(platform::text::trim(tqmain::fieldText(m_header.CompanyName))));
        // A type outside 0 to 8 falls back to 0. The subtype is applied after fillSubTypes, so its
        // range check counts entries in the right list.
        const int type = m_header.SecurityType >= 0 && m_header.SecurityType <= 8 ? m_header.SecurityType : 0;
        cmbInstrumentType->setCurrentIndex(type);
        fillSubTypes(type);
        if (m_header.SecuritySubType >= 0 && m_header.SecuritySubType < cmbInstrumentSubType->count())
            cmbInstrumentSubType->setCurrentIndex(m_header.SecuritySubType);
        labExpiryDate->setText(toQString(dateLabelText(m_header.ExpiryDate)));
        if (m_header.StrikePrice > 0)
            txtStrikePrice->setText(QString::number(m_header.StrikePrice, 'g', 7));
        // The stored factor is compared exactly with float literals. Any other factor shows as
        // "1.00", and Save writes whatever the combo shows.
        const float factor = m_header.DisplayMultiplier;
        int index = 2;
        if (factor == 0.01f)
            index = 0;
        else if (factor == 0.1f)
            index = 1;
        else if (factor == 10.0f)
            index = 3;
        else if (factor == 100.0f)
            index = 4;
        else if (factor == 1000.0f)
            index = 5;
        cmbDispMulti->setCurrentIndex(index);
    }
    // The grid is filled first. The multiply range is set after it because it reads m_records,
    // which UpdateViewList loads.
    UpdateViewList();
    // An empty file uses today as both ends. Otherwise the range runs from the first loaded record
    // to the last.
    if (m_rowCount == 0)
        setMultiplyRange(state.TodaySerial, state.TodaySerial);
    else
        setMultiplyRange(DateFunctions::DayOf(m_records[1].Date), DateFunctions::DayOf(m_records.back().Date));
}

void frmEditData::UpdateViewList()
{
    auto& manager = dataManagerState();
    const std::string path = platform::text::trim(manager.SelectedFilePath);
    labInstrumentName->setText(toQString(path));
    // Slot 0 is the unused placeholder. The file's records are loaded after it, starting at index
    // 1.
    m_records.assign(1, EodRecord{});
    // A new file is not read. A negative result from GetEODFileRecords counts as 0 rows.
    m_rowCount = m_newFile ? 0 : std::max<int>(0, DataManagerFiles::GetEODFileRecords(path, m_records));
    // An empty file resets m_records to just the placeholder, so exportBounds and Form_Load see no
    // loaded records.
    if (m_rowCount == 0)
        m_records.assign(1, EodRecord{});
    // Painting is switched off while the rows are filled, and switched back on once all rows are
    // set.
    MSFlexGrid1->setUpdatesEnabled(false);
    MSFlexGrid1->setRowCount(m_rowCount);
    for (int i = 1; i <= m_rowCount; ++i) {
        const EodRecord& r = m_records[static_cast<std::size_t>(i)];
        setRow(i - 1, {toQString(TradingCode(r.TradingFlag)), toQString(dateLabelText(DateFunctions::DayOf(r.Date))),
                       toQString(PriceText(r.Open)), toQString(PriceText(r.High)), toQString(PriceText(r.Low)),
                       toQString(PriceText(r.Close)), QString::number(r.Volume), QString::number(r.OpenInterest)});
    }
    MSFlexGrid1->setUpdatesEnabled(true);
    if (m_rowCount > 0)
        MSFlexGrid1->setCurrentCell(0, 0);
    showCount();
    setRecordButtons(m_rowCount > 0);
}

// Only the first eight cells are used. If fewer cells are given, the remaining columns of that row
// keep their text.
void frmEditData::setRow(int row, const QStringList& cells)
{
    for (int column = 0; column < 8 && column < cells.size(); ++column) {
        // A column grows to the longest text it is given rather than cut it
        // (a price of six decimals, a large volume); only a text longer than
        // any before it is measured.
        auto& widest = m_widestText[static_cast<std::size_t>(column)];
        if (cells[column].size() > widest) {
            widest = cells[column].size();
            // The margin is the style's focus-frame margin plus one on each side, plus one more
            // pixel.
            const int margin = 2 * (MSFlexGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, MSFlexGrid1) + 1) + 1;
            const int needed = MSFlexGrid1->fontMetrics().horizontalAdvance(cells[column]) + margin;
            if (needed > MSFlexGrid1->columnWidth(column))
                MSFlexGrid1->setColumnWidth(column, needed);
        }
        auto* item = MSFlexGrid1->item(row, column);
        if (item)
            item->setText(cells[column]);
        else
            MSFlexGrid1->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
}

// A cell that was never set reads as an empty string, which parseDate and numberOf then receive.
std::string frmEditData::cell(int row, int column) const
{
    const auto* item = MSFlexGrid1->item(row, column);
    return item ? fromQString(item->text()) : std::string();
}

void frmEditData::showCount()
{
    labNumOfRecords->setText(QString::number(m_rowCount));
}

void frmEditData::setRecordButtons(bool enabled)
{
    btnInsertData->setEnabled(enabled);
    btnEdit->setEnabled(enabled);
    btnDelete->setEnabled(enabled);
    btnExport->setEnabled(enabled);
}

// Shows or hides the edit box. While it is open, the data frame, the header frame, Save and Close
// are all disabled, so the grid and m_editRow cannot change underneath it.
void frmEditData::DisplayEditBox(bool show)
{
    if (show) {
        picEditBox->raise();
        if (m_panelLeft == 0 && m_panelTop == 0)
            picEditBox->move((width() - picEditBox->width()) / 2, (height() - picEditBox->height()) / 2);
        else
            picEditBox->move(m_panelLeft, m_panelTop);
        picEditBox->show();
        cmbTradingFlag->setFocus();
    } else {
        picEditBox->hide();
        // The hidden box is also moved off the window's area.
        picEditBox->move(width(), height());
    }
    fmeEditData->setEnabled(!show);
    fmeEditHeader->setEnabled(!show);
    btnSave->setEnabled(!show);
    btnCancel2->setEnabled(!show);
}

void frmEditData::ClearEditBox()
{
    for (QLineEdit* box : {txtOpen, txtHigh, txtLow, txtClose, txtVolume, txtOpnInt})
        box->clear();
    labDate->clear();
}

void frmEditData::btnAdd_Click()
{
    ClearEditBox();
    // Setting m_editRow to m_rowCount makes btnReturn_Click add the new row at the end. The
    // suggested date is today for an empty grid, otherwise the next weekday after the last row's
    // date.
    m_editRow = m_rowCount;
    labEditBoxTitle->setText("Add New Data Record");
    const int32_t date = m_rowCount == 0 ? programState().TodaySerial
                                         : DateFunctions::NextWeekday(parseDate(cell(m_rowCount - 1, 1)));
    labDate->setText(toQString(dateLabelText(date)));
    cmbTradingFlag->setCurrentIndex(0);
    m_addMode = true;
    DisplayEditBox(true);
}

void frmEditData::btnInsertData_Click()
{
    if (m_rowCount == 0)
        return;
    ClearEditBox();
    // currentRow is -1 when no row is selected, and the max then uses row 0. The new row goes
    // above this row, and its suggested date is the weekday before that row's date.
    m_editRow = std::max(0, MSFlexGrid1->currentRow());
    labEditBoxTitle->setText("Insert Data");
    labDate->setText(toQString(dateLabelText(DateFunctions::PreviousWeekday(parseDate(cell(m_editRow, 1))))));
    cmbTradingFlag->setCurrentIndex(0);
    m_insertMode = true;
    DisplayEditBox(true);
}

void frmEditData::btnEdit_Click()
{
    if (m_rowCount == 0)
        return;
    m_editRow = std::max(0, MSFlexGrid1->currentRow());
    labEditBoxTitle->setText("Edit Data");
    const std::string code = cell(m_editRow, 0);
    // The combo index follows kTradingStates order, so "Td" or any unknown code selects index 0.
    cmbTradingFlag->setCurrentIndex(code == "Nt" ? 3 : code == "Pd" ? 2 : code == "Ph" ? 1 : 0);
    labDate->setText(toQString(cell(m_editRow, 1)));
    const std::array<QLineEdit*, 6> boxes = {txtOpen, txtHigh, txtLow, txtClose, txtVolume, txtOpnInt};
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(toQString(cell(m_editRow, static_cast<int>(i) + 2)));
    DisplayEditBox(true);
}

void frmEditData::btnDelete_Click()
{
    if (m_rowCount == 0)
        return;
    if (platform::MsgBox("About to delete this record, continue?", platform::MB_YesNo | platform::MB_Question,
                         "Delete Record") != platform::IDYES)
        return;
    // Removes the current row, or row 0 when none is selected. m_records is not reloaded, so
    // exportBounds still uses the records as they were loaded.
    MSFlexGrid1->removeRow(std::max(0, MSFlexGrid1->currentRow()));
    --m_rowCount;
    setRecordButtons(m_rowCount > 0);
    showCount();
}

void frmEditData::btnReturn_Click()
{
    if (MiscFunctions::RefuseNonNumber(figureBoxes()))
        return;
    // CheckedBoxNumber is called only after RefuseNonNumber has passed every figure box.
    const std::string message =
        PriceCheckMessage(CheckedBoxNumber(txtOpen), CheckedBoxNumber(txtHigh), CheckedBoxNumber(txtLow),
                          CheckedBoxNumber(txtClose));
    if (!message.empty()) {
        dataError(message, "Data Error");
        return;
    }
    static const std::array<const char*, 4> codes = {"Td", "Ph", "Pd", "Nt"};
    const int state = std::clamp(cmbTradingFlag->currentIndex(), 0, 3);
    // The cells take the text as typed. The prices have already been reformatted when each box was
    // left, and volume and open interest become whole numbers only at save time, through
    // wholeNumber.
    const QStringList cells = {codes[static_cast<std::size_t>(state)], labDate->text(),  txtOpen->text(),
                               txtHigh->text(),                        txtLow->text(),   txtClose->text(),
                               txtVolume->text(),                      txtOpnInt->text()};
    if (m_addMode || m_insertMode) {
        // The capacity check applies only when a row is added or inserted; editing an existing row
        // never changes the count.
        if (m_rowCount >= DataManagerFiles::kMaxWholeFileRecords) {
            dataError("The file can hold no more than 32767 records.", "Data Error");
            return;
        }
        // For Add, m_editRow equals m_rowCount, so the row is appended. For Insert, it is the
        // current row, so the new row goes above it.
        MSFlexGrid1->insertRow(m_editRow);
        setRow(m_editRow, cells);
        MSFlexGrid1->setCurrentCell(m_editRow, 0);
        ++m_rowCount;
        showCount();
        setRecordButtons(true);
    } else {
        setRow(m_editRow, cells);
    }
    DisplayEditBox(false);
    ClearEditBox();
    // Both flags are cleared, so the next OK overwrites a row unless Add or Insert is pressed
    // first.
    m_addMode = m_insertMode = false;
}

void frmEditData::btnCancel_Click()
{
    DisplayEditBox(false);
    ClearEditBox();
    m_addMode = m_insertMode = false;
}

void frmEditData::btnDate_Click()
{
    // Whatever the picker returns is written back, starting from the date the label currently
    // shows.
    const int32_t picked = pickCalendarDate(ShowCalendar, parseDate(fromQString(labDate->text())));
    labDate->setText(toQString(dateLabelText(picked)));
}

void frmEditData::btnSave_Click()
{
    const std::string market = platform::text::trim(fromQString(txtMarket->text()));
    const std::string code = platform::text::trim(fromQString(txtASXCode->text()));
    // A refused new file is stopped before every other check.
    if (m_refused) {
        dataError(EditDataText::kExistingFileMessage, EditDataText::kExistingFileTitle);
        return;
    }
    if (market.empty())
        return dataError("The market code must be entered.", "Error In Data");
    if (code.empty())
        return dataError("The instrument code must be entered.", "Error In Data");
    if (m_rowCount == 0)
        return dataError("There is no data to save.", "Error In Data");
    if (MiscFunctions::RefuseNonNumber({txtStrikePrice, cmbDispMulti->lineEdit()}))
        return;
    // Every row must have a date above zero. The first row without one is selected so the user can
    // find it.
    for (int row = 0; row < m_rowCount; ++row) {
        if (parseDate(cell(row, 1)) <= 0) {
            MSFlexGrid1->setCurrentCell(row, 1);
            return dataError("Record " + std::to_string(row + 1) + " has no date.", "Error In Data");
        }
    }
    if (platform::MsgBox("Do you wish to save these changes?\nSaved changes will be displayed the\nnext time this "
                         "instrument is loaded.",
                         platform::MB_YesNo | platform::MB_Question, "Save Changes") != platform::IDYES)
        return;

    // The new header starts from m_header, so fields the form does not show are kept, including
    // any reset made by the multiply panel.
    EodHeader header = m_header;
    header.FileVersion = 1;
    tqmain::setFieldText(header.Market, market);
    tqmain::setFieldText(header.Symbol, code);
    tqmain::setFieldText(header.CompanyName, platform::text::trim(fromQString(txtCompanyName->text())));
    // Example: code 510 is padded to "0510" and split into industry 5 and sector 10. A code longer
    // than four digits is cut to its first four.
    std::string group = fromQString(QString::number(cmbIndGroup->currentData().toInt()).rightJustified(4, '0'));
    group = group.substr(0, 4);
    header.GICSIndustry = static_cast<int16_t>(numberOf(group.substr(0, 2)));
    header.GICSSector = static_cast<int16_t>(numberOf(group.substr(2)));
    header.SecurityType = static_cast<int16_t>(std::max(0, cmbInstrumentType->currentIndex()));
    header.SecuritySubType = static_cast<int16_t>(std::max(0, cmbInstrumentSubType->currentIndex()));
    const std::string expiry = fromQString(labExpiryDate->text());
    // An empty expiry label is saved as 0.
    header.ExpiryDate = expiry.empty() ? 0 : parseDate(expiry);
    header.StrikePrice = static_cast<float>(CheckedBoxNumber(txtStrikePrice));
    header.DisplayMultiplier = static_cast<float>(CheckedBoxNumber(cmbDispMulti->lineEdit()));
    // A new file starts with cleared adjustment, intraday, reserved and comment fields and a fixed
    // provider code.
    if (m_newFile) {
        header.AdjustmentDate = 0;
        header.AdjustmentFactor = 0;
        header.AdjustedFlag = 0;
        header.IntradayFlag = 0;
        header.ProviderCode = 123;
        tqmain::setFieldText(header.Reserved152, "");
        tqmain::setFieldText(header.Comments, "");
    }

    // Slot 0 stays unused, and grid rows 0 to n-1 fill slots 1 to n in grid order.
    std::vector<EodRecord> records(static_cast<std::size_t>(m_rowCount) + 1);
    for (int row = 0; row < m_rowCount; ++row) {
        EodRecord& r = records[static_cast<std::size_t>(row) + 1];
        r = EodRecord{};
        r.TradingFlag = TradingFlagOfCode(cell(row, 0));
        r.Date = parseDate(cell(row, 1));
        r.Open = static_cast<float>(numberOf(cell(row, 2)));
        r.High = static_cast<float>(numberOf(cell(row, 3)));
        r.Low = static_cast<float>(numberOf(cell(row, 4)));
        r.Close = static_cast<float>(numberOf(cell(row, 5)));
        r.Volume = wholeNumber(numberOf(cell(row, 6)));
        r.OpenInterest = wholeNumber(numberOf(cell(row, 7)));
    }
    // The first and last dates come from the first and last grid rows as they stand; the rows are
    // not sorted.
    header.FirstDate = records[1].Date;
    header.LastDate = records.back().Date;
    header.RecordCount = m_rowCount;

    const std::string path = platform::text::trim(fromQString(labInstrumentName->text()));
    auto& manager = dataManagerState();
    const std::string file = platform::paths::resolve(path);
    // A backup is made only when the file already exists, before it is overwritten.
    if (platform::fileExists(file))
        DataFileRoutines::MakeBackupCopy(file);
    manager.FileHeader = header;
    // If the write fails, m_header is left unchanged and the window stays open, so the user can
    // try again.
    if (!DataManagerFiles::PutEODFile(path, records)) {
        dataError("The file " + path + " could not be written; it is left as it was.", "Error In Data");
        return;
    }
    m_header = header;
    close();
}

void frmEditData::btnCancel2_Click()
{
    close();
}

// Panels forward their mouse events to dragPanel. The number boxes select their text on focus and
// filter their key presses. Everything else goes to the base filter.
bool frmEditData::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picEditBox || watched == PicAdjustaData)
        return dragPanel(static_cast<QWidget*>(watched), event) || QDialog::eventFilter(watched, event);
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn)
        // After the focus change, or a mouse click would undo the selection.
        QTimer::singleShot(0, box, [box] { MiscFunctions::SelectAllText(box); });
    else if (event->type() == QEvent::KeyPress && box != txtOpnInt)
        return MiscFunctions::FilterNumericKey(this, static_cast<QKeyEvent*>(event), box != txtVolume);
    return QDialog::eventFilter(watched, event);
}

// Returns true when it uses the mouse event. m_dragging and m_dragOffset carry the drag from the
// press, through the moves, to the release.
bool frmEditData::dragPanel(QWidget* panel, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (type == QEvent::MouseButtonPress) {
        // Only the panel's own background starts a drag, not its controls.
        if (m_dragging || panel->childAt(at))
            return false;
        m_dragging = true;
        m_dragOffset = at;
        return true;
    }
    if (!m_dragging)
        return false;
    if (type == QEvent::MouseMove) {
        // The panel stays inside the window, where it can always be reached.
        const QPoint to = panel->pos() + at - m_dragOffset;
        // Example: the window is 720 px wide and the edit box 610 px, so the box's x stays between
        // 0 and 110.
        panel->move(std::clamp(to.x(), 0, std::max(0, width() - panel->width())),
                    std::clamp(to.y(), 0, std::max(0, height() - panel->height())));
        return true;
    }
    // On release, the position is saved in the fields that both panels share, so the next panel
    // opened starts there.
    m_dragging = false;
    m_panelLeft = panel->x();
    m_panelTop = panel->y();
    return true;
}

void frmEditData::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the window the way the Close button does, so an open edit
    // box keeps it open and a window of a start mode ends the program.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmEditData::closeEvent(QCloseEvent* event)
{
    // The window will not close while the edit box is open, whether the close comes from Escape,
    // the Close button or the title bar.
    if (picEditBox->isVisible()) {
        event->ignore();
        return;
    }
    // m_unloaded makes sure ShutDownWhenStartModeWindowCloses runs only once, even if close is
    // called again.
    if (!m_unloaded) {
        m_unloaded = true;
        DataManagerStartup::ShutDownWhenStartModeWindowCloses();
    }
    event->accept();
}
