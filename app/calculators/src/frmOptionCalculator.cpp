/*
 * Runs a modal dialog that prices a range of strike prices for one parent code. Choosing a parent
 * fills the share price from its data file and, when the option database opened, fills the
 * volatility box and the grid of that parent's series. Clicking a series copies its expiry and
 * strike into the inputs. Calculate checks the six number boxes, writes them into the shared greek
 * state, runs CalculateGreeks and shows the call rows. Pressing the Calls or Puts picture switches
 * the result grid between the two tables. Closing stores the rate of return and releases the
 * database.
 */
#include <calculators/frmOptionCalculator.h>

#include "CalcWindowKit.h"

#include <calculators/CalculateOptValues.h>
#include <calculators/CalculatorWindows.h>
#include <calculators/frmOptionVolatility.h>

#include <common/DataFiles.h>
#include <common/DateFunctions.h>
#include <common/MainIni.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <tqdates/exports.h>
#include <tqmain/tqmain.h>

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

using namespace calculators::Internal;
using MiscFunctions::CheckedBoxNumber;
using namespace CalculateOptValues;

namespace {

// The figure picture of the call and put pictures.
QPixmap resultPicture(const char* text, QColor colour)
{
    QPixmap picture(px(900), px(330));
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker(150));
    // The rectangle is pulled in by one pixel on each side so the antialiased border pen is not
    // cut off at the pixmap's edge.
    painter.drawRoundedRect(QRectF(picture.rect()).adjusted(1, 1, -1, -1), 5, 5);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::fromUtf8(text));
    return picture;
}

// The boxes whose number is rewritten in their pattern when they lose the
// focus.
void formatWhenLeft(QLineEdit* box, const char* pattern)
{
    // Only a number above zero is rewritten, so zero and negative values also stay as typed. For
    // example, 12.5 typed into a box with pattern "0.00" becomes 12.50. The lambda keeps the
    // pattern pointer, so the pattern must outlive the box; string literals are passed here.
    MakeNumberBox(box, true, [box, pattern] {
        // A text that is no number stays as typed, for Calculate to name it.
        if (const auto value = MiscFunctions::BoxNumber(box); value && *value > 0)
            SetBoxText(box, platform::formatNumber(*value, pattern));
    });
}

} // namespace

// Without a parent, the dialog is owned by the main startup window. The calendar and volatility
// dialogs are reached through the two function members, so the click handlers only call them and
// read their results afterwards from shared state or the database. Controls must exist before
// Form_Load, which sizes and fills them.
frmOptionCalculator::frmOptionCalculator(QWidget* parent)
    : QDialog(parent ? parent : mainWindowLink().mdiMainStartup)
{
    setObjectName("frmOptionCalculator");
    setWindowTitle("Options Fair Price Evaluation");
    setModal(true);
    ShowCalendar = [this] {
        frmCalendar calendar(this);
        calendar.exec();
    };
    ShowVolatilityTable = [this] {
        frmOptionVolatility table(this);
        table.exec();
    };
    buildControls();
    Form_Load();
}

void frmOptionCalculator::buildControls()
{
    setFixedSize(px(12600), px(7800));
    Heading(this, "EVALUATE OPTION PRICE ", twipsRect(120, 60, 4200, 360), 3);
    Heading(this, "Option Price Calculator", twipsRect(120, 420, 4200, 285));
    cmbParentCode = LabelledList(this, "Option Parent Codes", "cmbParentCode", twipsRect(120, 840, 2400, 285),
                                 twipsRect(120, 1110, 2400, 315));
    Caption(this, "Available Option Codes", twipsRect(120, 1560, 2400, 285));
    grdOptionTree = new FlexGrid(this, 5);
    grdOptionTree->setObjectName("grdOptionTree");

    // left is the x of the middle column's captions and boxLeft the x of its boxes. The date
    // buttons, the "To" caption and the second strike box are placed relative to boxLeft.
    const int left = 4680;
    const int boxLeft = 6720;
    Caption(this, "Start Date", twipsRect(left, 840, 1900, 285));
    labStartDate = Caption(this, "Date", twipsRect(boxLeft, 810, 1400, 315));
    labStartDate->setObjectName("labStartDate");
    btnStartDate = new QPushButton("...", this);
    btnStartDate->setObjectName("btnStartDate");
    btnStartDate->setGeometry(twipsRect(boxLeft + 1460, 810, 340, 315));
    Caption(this, "Expiry Date", twipsRect(left, 1260, 1900, 285));
    labExpiryDate = Caption(this, "Date", twipsRect(boxLeft, 1230, 1400, 315));
    labExpiryDate->setObjectName("labExpiryDate");
    btnExpiryDate = new QPushButton("...", this);
    btnExpiryDate->setObjectName("btnExpiryDate");
    btnExpiryDate->setGeometry(twipsRect(boxLeft + 1460, 1230, 340, 315));
    // The dates are sunken labels, not edit boxes, so they change only through the calendar
    // buttons or a click on the series grid.
    for (QLabel* date : {labStartDate, labExpiryDate}) {
        date->setFrameShape(QFrame::Panel);
        date->setFrameShadow(QFrame::Sunken);
    }

    auto box = [this](const char* name, int x, int y, int width) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setAlignment(Qt::AlignRight);
        edit->setGeometry(twipsRect(x, y, width, 315));
        return edit;
    };
    Caption(this, "Current Share Price", twipsRect(left, 1680, 1900, 285));
    txtSharePrice1 = box("txtSharePrice1", boxLeft, 1650, 1000);
    Caption(this, "Strike Price Range", twipsRect(left, 2100, 1900, 285));
    txtStrikePrice1 = box("txtStrikePrice1", boxLeft, 2070, 1000);
    Caption(this, "To", twipsRect(boxLeft + 1080, 2100, 300, 285));
    txtStrikePrice2 = box("txtStrikePrice2", boxLeft + 1380, 2070, 1000);
    Caption(this, "Incremental Steps", twipsRect(left, 2520, 1900, 285));
    txtIncStepOpt = box("txtIncStepOpt", boxLeft, 2490, 1000);
    // The step starts at 0.25, so a strike range can be priced without typing one.
    SetBoxText(txtIncStepOpt, "0.25");

    const int right = 9900;
    Caption(this, "Volatility", twipsRect(right, 840, 1200, 285));
    txtVolitility = box("txtVolitility", right + 1380, 810, 800);
    btnVolatility = new QPushButton("<< Edit", this);
    btnVolatility->setObjectName("btnVolatility");
    btnVolatility->setGeometry(twipsRect(right + 1380, 1200, 800, 315));
    Caption(this, "Rate of Return", twipsRect(right, 1680, 1200, 285));
    txtIntRate = box("txtIntRate", right + 1380, 1650, 800);
    btnCalculate = new QPushButton("C&alculate", this);
    btnCalculate->setObjectName("btnCalculate");
    btnCalculate->setGeometry(twipsRect(right + 780, 2430, 1400, 375));

    // Their captions sit beside, or between the two ends of a range.
    const std::pair<QLineEdit*, const char*> names[] = {
        {txtSharePrice1, "Current Share Price"}, {txtStrikePrice1, "Lowest Strike Price"},
        {txtStrikePrice2, "Highest Strike Price"}, {txtIncStepOpt, "Incremental Steps"},
        {txtVolitility, "Volatility"},          {txtIntRate, "Rate of Return"}};
    for (const auto& [named, name] : names)
        named->setAccessibleName(QString::fromLatin1(name));
    // The rate keeps up to three decimals and the prices two. The volatility read from the
    // database is written with three decimals and is cut to one only after the box loses the
    // focus.
    formatWhenLeft(txtIntRate, "0.00#");
    formatWhenLeft(txtSharePrice1, "0.00");
    formatWhenLeft(txtStrikePrice1, "0.00");
    formatWhenLeft(txtStrikePrice2, "0.00");
    formatWhenLeft(txtIncStepOpt, "0.00");
    formatWhenLeft(txtVolitility, "0.0");

    labGridTitle = Heading(this, "Call Results ", twipsRect(left, 3030, 3000, 285));
    labGridTitle->setObjectName("labGridTitle");
    imgCall = new QLabel(this);
    imgCall->setObjectName("imgCall");
    imgCall->setPixmap(resultPicture("Calls", QColor(0x20, 0x80, 0x30)));
    imgCall->setGeometry(twipsRect(left + 5700, 2970, 960, 390));
    imgPut = new QLabel(this);
    imgPut->setObjectName("imgPut");
    imgPut->setPixmap(resultPicture("Puts", QColor(0xB0, 0x30, 0x30)));
    imgPut->setGeometry(twipsRect(left + 6780, 2970, 960, 390));
    // Both pictures send their mouse events to this dialog's eventFilter, which turns a press into
    // picture_MouseDown and a release into picture_MouseUp.
    for (QLabel* picture : {imgCall, imgPut}) {
        picture->setToolTip(picture == imgCall ? "Show the call results" : "Show the put results");
        picture->installEventFilter(this);
    }
    grdCall = new FlexGrid(this, 9);
    grdCall->setObjectName("grdCall");
    btnExit = PictureButton(this, QStyle::SP_DialogCloseButton, "btnExit", "Exit");
    btnExit->setGeometry(twipsRect(120, 7080, 600, 480));

    // Setting the index in Form_Load also runs cmbParentCode_Click through this connection
    // whenever the index actually changes.
    connect(cmbParentCode, &QComboBox::currentIndexChanged, this, [this] { cmbParentCode_Click(); });
    connect(grdOptionTree, &QTableWidget::cellClicked, this, [this] { grdOptionTree_Click(); });
    connect(btnStartDate, &QPushButton::clicked, this, [this] { btnStartDate_Click(); });
    connect(btnExpiryDate, &QPushButton::clicked, this, [this] { btnExpiryDate_Click(); });
    connect(btnVolatility, &QPushButton::clicked, this, [this] { btnVolatility_Click(); });
    connect(btnCalculate, &QPushButton::clicked, this, [this] { btnCalculate_Click(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExit_Click(); });
}

void frmOptionCalculator::DoGridHeadings()
{
    // Each refill of the result grid calls this after clearCells, so the nine headings stay in
    // step with the nine columns set in Form_Load.
    grdCall->setHeadings({"Days to Expiry", "Expiry Date", "Strike Price", "Fair Value", "Delta", "Gamma", "Theta",
                          "Vega", "Rho"});
}

void frmOptionCalculator::DoTreeHeadings()
{
    grdOptionTree->setHeadings({"Option Code", "Call Put", "Expiry Date", "Days to Go", "StrikePrice"});
}

void frmOptionCalculator::Form_Load()
{
    CenterWindow(static_cast<QWidget*>(this), mainWindowLink().mdiMainStartup);
    if (mainWindowLink().mdiMainStartup)
        setWindowIcon(mainWindowLink().mdiMainStartup->windowIcon());
    auto& state = programState();

    // There is one width and one alignment letter for each column: nine for the result grid and
    // five for the series grid.
    grdCall->setColumns({800, 1100, 800, 800, 800, 800, 800, 800, 800}, "RLRRRRRRR");
    grdCall->setHeadingHeightTwips(550);
    grdCall->setGeometry(px(4680), px(3420), px(7740), px(3660));
    grdCall->setRows(20);
    DoGridHeadings();
    grdOptionTree->setColumns({1000, 400, 1100, 500, 1000}, "LLRRR");
    grdOptionTree->setHeadingHeightTwips(550);
    grdOptionTree->setGeometry(px(120), px(1830), px(4270), px(5250));
    grdOptionTree->setRows(20);
    DoTreeHeadings();

    m_database = OptionTreeStore::OpenConnection();
    OptionDbOpen = m_database.has_value();
    // index is 0 when no parent codes could be read, and -1 when there is no database. Otherwise
    // it is the position that ListParentCodes picks.
    const int index = OptionDbOpen ? LoadParentCodes() : -1;

    SelectedStartDate = state.TodaySerial;
    labStartDate->setText(QString::fromStdString(LongDate(SelectedStartDate)));
    int32_t expiry = DateFunctions::OptionExpiryDate(state.TodaySerial);
    // When the expiry found for today is not after today, the one found from sixteen days later is
    // taken instead.
    if (state.TodaySerial >= expiry)
        expiry = DateFunctions::OptionExpiryDate(state.TodaySerial + 16);
    SelectedExpiryDate = expiry;
    // ConfirmedExpiryDate is the date that a cancelled expiry calendar falls back to.
    ConfirmedExpiryDate = expiry;
    labExpiryDate->setText(QString::fromStdString(LongDate(expiry)));

    // The results of the last calculation stay for the two pictures.
    const GreekState& greeks = greekState();
    CallRowCount = greeks.RowCount;
    PutRowCount = greeks.RowCount;

    // Without a database the list is empty, so count() is 0 and the index becomes -1, which picks
    // no parent. An index past the end of the list is also turned into -1.
    cmbParentCode->setCurrentIndex(index < cmbParentCode->count() ? index : -1);
    // The rate box gets the stored "Risk Free ROR" value, or 4.25 when none is stored. It is
    // filled last, after the parent's data.
    SetBoxText(txtIntRate, MainIni::ReadINI("Risk Free ROR", "4.25"));
}

int frmOptionCalculator::LoadParentCodes()
{
    // A failed read and an empty list both return 0. The current chart symbol lets ListParentCodes
    // choose which code to select.
    auto codes = OptionTreeStore::ParentCodes(*m_database);
    if (!codes || codes->empty())
        return 0;
    return ListParentCodes(cmbParentCode, *codes, CalculatorWindows::CurrentChartSymbol());
}

void frmOptionCalculator::readVolatility(const std::string& code)
{
    // The outer result fails when the read fails, and the inner one is empty when the code has no
    // volatility. Either case clears the box, so the previous parent's figure does not stay.
    auto volatility = OptionTreeStore::VolatilityOf(*m_database, code);
    if (volatility && volatility->has_value())
        SetBoxText(txtVolitility, platform::formatNumber(**volatility, "0.000"));
    else
        txtVolitility->clear();
}

void frmOptionCalculator::cmbParentCode_Click()
{
    // An index of -1 means no parent is chosen, for example while the list is being emptied.
    if (cmbParentCode->currentIndex() < 0)
        return;
    const auto& state = programState();
    const std::string code = platform::text::trim(cmbParentCode->currentText().toStdString());
    // The share price comes from the last close in the parent's data file, whether or not the
    // database is open, and is shown with up to four decimals.
    const float close =
        DataFileRoutines::ReadLastClose(DataFileOf(state.CurrentDataPath, code, state.DefaultDataExtension));
    SetBoxText(txtSharePrice1, platform::formatNumber(close, "0.00##"));
    if (OptionDbOpen) {
        readVolatility(code);
        auto series = OptionTreeStore::ReadSeries(*m_database, OptionTreeStore::ParentSeries(code));
        if (series && !series->empty()) {
            m_series = std::move(*series);
            SeriesCount = static_cast<int32_t>(m_series.size());
            UpdateOptions();
            return;
        }
    }
    // With no database, a failed read or no series, the list and the count are emptied and the
    // grid keeps only its headings. Series of an earlier parent are therefore never left on show.
    m_series.clear();
    SeriesCount = 0;
    grdOptionTree->clearCells();
    DoTreeHeadings();
}

void frmOptionCalculator::UpdateOptions()
{
    grdOptionTree->clearCells();
    // Row 0 holds the headings, so series n goes into row n, and 20 spare rows are added past the
    // series count.
    grdOptionTree->setRows(SeriesCount + 20);
    DoTreeHeadings();
    const int32_t today = programState().TodaySerial;
    int row = 0;
    for (const auto& series : m_series) {
        ++row;
        grdOptionTree->setText(row, 0, ZTrimmed(series.OptionCode));
        grdOptionTree->setText(row, 1, ZTrimmed(series.PutCall));
        grdOptionTree->setText(row, 2, LongDate(series.ExpiryDate));
        // Calendar days to the expiry, the count the prices are worked out
        // over ("Days to Expiry") and the best-value window shows.
        grdOptionTree->setText(row, 3, platform::formatNumber(double(series.ExpiryDate) - double(today), "0"));
        grdOptionTree->setText(row, 4, platform::formatNumber(series.StrikePrice, "0.00#"));
    }
}

void frmOptionCalculator::grdOptionTree_Click()
{
    // A row with no expiry text, such as a spare row, changes nothing.
    const int row = grdOptionTree->row();
    std::string expiry = platform::text::trim(grdOptionTree->text(row, 2));
    if (expiry.empty())
        return;
    labExpiryDate->setText(QString::fromStdString(expiry));
    std::string mask;
    int16_t separated = 0;
    // The date is parsed back from the text shown in the grid; the mask and separator outputs are
    // not used here.
    SelectedExpiryDate = DateFunctions::ParseDateText(expiry, mask, separated);
    // Both strike boxes get the row's strike, so the range prices that one strike.
    // ConfirmedExpiryDate is left unchanged here, so a cancelled expiry calendar later drops this
    // date again.
    SetBoxText(txtStrikePrice1, grdOptionTree->text(row, 4));
    SetBoxText(txtStrikePrice2, grdOptionTree->text(row, 4));
}

void frmOptionCalculator::btnStartDate_Click()
{
    auto& state = programState();
    state.CalendarStartDate = state.TodaySerial;
    ShowCalendar();
    // The calendar opens on today and leaves its choice in CalendarResultDate, where 0 means no
    // date. Unlike the expiry button, a cancel clears the start date to 0 instead of keeping it.
    if (state.CalendarResultDate != 0) {
        SelectedStartDate = state.CalendarResultDate;
        labStartDate->setText(QString::fromStdString(LongDate(SelectedStartDate)));
    } else {
        SelectedStartDate = 0;
        labStartDate->clear();
    }
}

void frmOptionCalculator::btnExpiryDate_Click()
{
    auto& state = programState();
    state.CalendarStartDate = state.TodaySerial;
    ShowCalendar();
    if (state.CalendarResultDate != 0) {
        SelectedExpiryDate = state.CalendarResultDate;
        ConfirmedExpiryDate = SelectedExpiryDate;
    } else {
        // A cancelled calendar restores the last confirmed expiry. This drops a date taken from
        // the series grid that has not yet been calculated.
        SelectedExpiryDate = ConfirmedExpiryDate;
    }
    labExpiryDate->setText(QString::fromStdString(LongDate(SelectedExpiryDate)));
}

void frmOptionCalculator::btnVolatility_Click()
{
    ShowVolatilityTable();
    // The volatility table may change the stored figure, so it is read again for the current
    // parent once that dialog closes.
    if (OptionDbOpen)
        readVolatility(platform::text::trim(cmbParentCode->currentText().toStdString()));
}

void frmOptionCalculator::btnCalculate_Click()
{
    // RefuseNonNumber stops on any box that holds no number, so each CheckedBoxNumber below reads
    // a number.
    if (MiscFunctions::RefuseNonNumber(
            {txtSharePrice1, txtStrikePrice1, txtStrikePrice2, txtIncStepOpt, txtVolitility, txtIntRate}))
        return;
    GreekState& greeks = greekState();
    GreekInputs& in = greeks.Inputs;
    in.Volatility = static_cast<float>(CheckedBoxNumber(txtVolitility));
    in.RiskFreeRate = static_cast<float>(CheckedBoxNumber(txtIntRate));
    in.StartDate = SelectedStartDate;
    in.ExpiryDate = SelectedExpiryDate;
    // The inputs and the confirmed expiry are stored before the range check, so a refused range
    // still leaves them in the shared inputs.
    ConfirmedExpiryDate = SelectedExpiryDate;
    in.SharePrice = static_cast<float>(CheckedBoxNumber(txtSharePrice1));
    in.StrikeFrom = static_cast<float>(CheckedBoxNumber(txtStrikePrice1));
    in.StrikeTo = static_cast<float>(CheckedBoxNumber(txtStrikePrice2));
    in.StrikeStep = static_cast<float>(CheckedBoxNumber(txtIncStepOpt));
    // Equal ends pass the check and price a single strike, as they do after a click on a series
    // row.
    if (in.StrikeFrom > in.StrikeTo) {
        platform::MsgBox("The value for the second strike price range must be greater than to value for the first "
                         "strike price range.",
                         platform::MB_Critical, "Strike Price Error");
        return;
    }
    // The count is narrowed to int16_t and used for both the call and the put table. It is kept in
    // the shared state, where Form_Load reads it back the next time the dialog opens. A result of
    // zero rows leaves the grid as it was.
    const auto rows = static_cast<int16_t>(CalculateGreeks());
    CallRowCount = rows;
    PutRowCount = rows;
    greeks.RowCount = rows;
    if (rows > 0) {
        UpdateGrid(0);
        labGridTitle->setText("Call Results");
    }
}

void frmOptionCalculator::UpdateGrid(int option)
{
    const GreekState& greeks = greekState();
    // option 0 selects calls and any other value selects puts. The grid gets CallRowCount + 20
    // rows for either table; this works because both counts are always set together to the same
    // value.
    const GreekTable& table = option == 0 ? greeks.CallGreeks : greeks.PutGreeks;
    const int16_t count = option == 0 ? CallRowCount : PutRowCount;
    grdCall->clearCells();
    grdCall->setRows(CallRowCount + 20);
    DoGridHeadings();
    for (int row = 1; row <= count; ++row) {
        // Table rows are read from index 1 up to count, which matches the grid rows under the
        // heading; index 0 is never shown.
        const GreekRow& r = table[static_cast<std::size_t>(row)];
        grdCall->setText(row, 0, platform::formatNumber(static_cast<double>(r.DaysToExpiry), "0"));
        grdCall->setText(row, 1, LongDate(r.ExpiryDate));
        // The strike and the six computed figures fill columns 2 to 8, each with three decimals.
        const float figures[] = {r.StrikePrice, r.FairValue, r.Delta, r.Gamma, r.Theta, r.Vega, r.Rho};
        for (int c = 0; c < 7; ++c)
            grdCall->setText(row, c + 2, platform::formatNumber(figures[c], "0.000"));
    }
}

void frmOptionCalculator::picture_MouseDown(int option)
{
    QLabel* picture = option == 0 ? imgCall : imgPut;
    // A box frame marks the pressed picture; the grid switches only when the button is released.
    picture->setFrameShape(QFrame::Box);
}

void frmOptionCalculator::picture_MouseUp(int option)
{
    QLabel* picture = option == 0 ? imgCall : imgPut;
    picture->setFrameShape(QFrame::NoFrame);
    UpdateGrid(option);
    labGridTitle->setText(option == 0 ? "Call Results" : "Put Results");
}

bool frmOptionCalculator::eventFilter(QObject* watched, QEvent* event)
{
    // Presses and releases on the two pictures are consumed by returning true, so the labels do
    // not also handle them. All other events go on to QDialog.
    if (watched == imgCall || watched == imgPut) {
        const int option = watched == imgCall ? 0 : 1;
        if (event->type() == QEvent::MouseButtonPress) {
            picture_MouseDown(option);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            picture_MouseUp(option);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmOptionCalculator::btnExit_Click()
{
    accept();
}

void frmOptionCalculator::Form_Unload()
{
    // The flag makes any second call do nothing.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // A rate that is no number keeps the one stored.
    if (const auto rate = MiscFunctions::BoxNumber(txtIntRate); rate && *rate > 0)
        MainIni::WriteINI("Risk Free ROR", BoxText(txtIntRate));
    m_series.clear();
    // Dropping the database value releases the connection that Form_Load opened.
    m_database.reset();
}

void frmOptionCalculator::done(int result)
{
    // QDialog's accept and reject both end in done, so every way of closing the dialog unloads it
    // here.
    Form_Unload();
    QDialog::done(result);
}
