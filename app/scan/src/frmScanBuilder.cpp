/*
 * A modal dialog in which the user builds a scan one criterion line at a time. The combos and
 * radio buttons describe a comparison, Enter Formula hands that choice to Lines, and the grid and
 * formula list are redrawn from the sentences and formulas Lines holds. The handlers cascade: the
 * first item decides the second-item list and which time points apply, and the comparison decides
 * which second-part option is offered. Save && Return checks the lines, stores the scan through
 * SaveBuiltScan, writes the outcome into the caller's request and fills FamiliesAfter before
 * accepting.
 */
#include <scan/frmScanBuilder.h>

#include <scan/ScanDatabase.h>

#include <common/MiscFunctions.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/msgbox.h>
#include <platform/text.h>

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Scan;
using namespace Scan::Builder;
namespace text = platform::text;

namespace {

// Both conversions go through UTF-8.
QString qText(const std::string& s) { return QString::fromStdString(s); }
std::string stdText(const QString& s) { return s.toStdString(); }

// Instruction text for labSteps, joined with CRLF; it is hidden once the formula list is shown.
constexpr const char* kSteps[] = {
    "Steps:", "1: Enter a title to be added", "     to main scan list.", "2: Select a test and time point",
    "     for the first reference.", "3: Select the mathamatical", "     condition for the ", "     comparison.",
    "4: Select a test and time point", "     for the second reference.", "5: Click the Enter button to",
    "     save the scan.", "6: Click the New Line button", "     to add additional tests",
    "     and repeat steps 1 to 5.", "7: Click the Return arrow to", "     return to the main screen.",
};

// The order sets the button number passed to picButtonBar_Click: caption k becomes button k+1.
constexpr const char* kStripCaptions[] = {"Enter Formula", "New Line", "Undo New Line", "Delete Formula",
                                          "Clear All"};

// The grid shows at least this many rows, and more when Lines holds more.
constexpr int kGridRows = 12;

void filterError(const char* message)
{
    platform::Beep();
    platform::MsgBox(message, platform::MB_Critical, "Filter Error");
}

// Number boxes take digits and one decimal point; Enter moves on.
class NumberKeys : public QObject {
public:
    using QObject::QObject;
    // Key presses are consumed or passed on as FilterNumericKey decides. On focus the text is
    // selected so that typing replaces it. One instance of this filter serves both number boxes.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            return MiscFunctions::FilterNumericKey(static_cast<QWidget*>(watched)->window(),
                                                   static_cast<QKeyEvent*>(event), true);
        if (event->type() == QEvent::FocusIn)
            MiscFunctions::SelectAllText(static_cast<QWidget*>(watched));
        return false;
    }
};

// The title box: its text is selected on entry; Enter ends its line and
// moves on to the next control, as a Tab would.
class TitleKeys : public QObject {
public:
    using QObject::QObject;
    // Returning true after inserting the newline keeps the box from handling Enter itself, so only
    // one newline is added; other keys pass through untouched.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = static_cast<QPlainTextEdit*>(watched);
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter)
                return false;
            box->insertPlainText("\n");
            MiscFunctions::FocusNextField(box->window());
            return true;
        }
        if (event->type() == QEvent::FocusIn)
            MiscFunctions::SelectAllText(box);
        return false;
    }
};

} // namespace

// The controls must exist before Form_Load fills them, so buildControls runs first.
frmScanBuilder::frmScanBuilder(Scan::ScanList& list, const std::vector<std::string>& families,
                               ScanBuilderRequest& request, platform::db::Database* scans, QWidget* parent)
    : QDialog(parent), m_list(list), m_request(request), m_scans(scans), m_scannerFamilies(families)
{
    setObjectName("frmScanBuilder");
    setWindowTitle("Scan Builder");
    setModal(true);
    buildControls();
    Form_Load();
}

void frmScanBuilder::buildControls()
{
    auto* root = new QVBoxLayout(this);
    auto* heading = new QLabel("Scan Builder", this);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    heading->setFont(big);
    root->addWidget(heading);

    auto* top = new QHBoxLayout;
    auto* titleBox = new QGridLayout;
    titleBox->addWidget(new QLabel("Title", this), 0, 0);
    txtTitle = new QPlainTextEdit(this);
    txtTitle->setFixedHeight(48);
    // Tab moves focus instead of being typed into the title.
    txtTitle->setTabChangesFocus(true);
    txtTitle->installEventFilter(new TitleKeys(this));
    titleBox->addWidget(txtTitle, 0, 1);
    titleBox->addWidget(new QLabel("Criteria Family", this), 1, 0);
    cmbCrtFamily = new QComboBox(this);
    cmbCrtFamily->setEditable(true);
    // Typed family names are not added to the list, so FamiliesAfter only ever holds listed
    // entries.
    cmbCrtFamily->setInsertPolicy(QComboBox::NoInsert);
    titleBox->addWidget(cmbCrtFamily, 1, 1);
    top->addLayout(titleBox, 1);
    labSteps = new QLabel(this);
    QStringList steps;
    for (const char* line : kSteps)
        steps << line;
    labSteps->setText(steps.join("\r\n"));
    top->addWidget(labSteps);
    labFormula = new QLabel("Actual Formula", this);
    lstFormula = new QListWidget(this);
    lstFormula->setMinimumWidth(220);
    auto* formulaBox = new QVBoxLayout;
    formulaBox->addWidget(labFormula);
    formulaBox->addWidget(lstFormula);
    top->addLayout(formulaBox);
    root->addLayout(top);

    auto* criteria = new QGridLayout;
    criteria->addWidget(new QLabel("The", this), 0, 0);
    cmbCriteriaPart1 = new QComboBox(this);
    criteria->addWidget(cmbCriteriaPart1, 0, 1);
    labOf1 = new QLabel("of", this);
    criteria->addWidget(labOf1, 0, 2);
    cmbTime1 = new QComboBox(this);
    criteria->addWidget(cmbTime1, 0, 3);
    labIs = new QLabel("is", this);
    criteria->addWidget(labIs, 0, 4);
    cmbMaths = new QComboBox(this);
    criteria->addWidget(cmbMaths, 0, 5);
    // The three radio buttons choose the second half of a line: 0 another item, 1 a typed value, 2
    // a period only. OptPart2_Click takes the same index.
    OptPart2[0] = new QRadioButton("Use Reference", this);
    criteria->addWidget(OptPart2[0], 1, 0, 1, 2);
    cmbCriteriaPart2 = new QComboBox(this);
    criteria->addWidget(cmbCriteriaPart2, 1, 2, 1, 2);
    labOf2 = new QLabel("of", this);
    criteria->addWidget(labOf2, 1, 4);
    cmbTime2 = new QComboBox(this);
    criteria->addWidget(cmbTime2, 1, 5);
    OptPart2[1] = new QRadioButton("Use Value or Value Over Time ( $0.00 )", this);
    criteria->addWidget(OptPart2[1], 2, 0, 1, 2);
    txtValue = new QLineEdit("0", this);
    txtValue->setAccessibleName("Value");
    criteria->addWidget(txtValue, 2, 2, 1, 2);
    labInTheLast = new QLabel("in the last", this);
    criteria->addWidget(labInTheLast, 2, 4);
    cmbTime3 = new QComboBox(this);
    criteria->addWidget(cmbTime3, 2, 5);
    OptPart2[2] = new QRadioButton("Use Period Only", this);
    criteria->addWidget(OptPart2[2], 3, 0, 1, 2);
    cmbTime4 = new QComboBox(this);
    criteria->addWidget(cmbTime4, 3, 2, 1, 2);
    labBy = new QLabel("by", this);
    criteria->addWidget(labBy, 3, 4);
    auto* percentRow = new QHBoxLayout;
    txtPercentage = new QLineEdit("0.00", this);
    txtPercentage->setAccessibleName("Percentage");
    txtPercentage->setFixedWidth(70);
    labPercent = new QLabel("%", this);
    percentRow->addWidget(txtPercentage);
    percentRow->addWidget(labPercent);
    percentRow->addStretch(1);
    criteria->addLayout(percentRow, 3, 5);
    root->addLayout(criteria);

    auto* strip = new QHBoxLayout;
    for (int k = 0; k < 5; ++k) {
        StripButtons[static_cast<std::size_t>(k)] = new QPushButton(kStripCaptions[k], this);
        strip->addWidget(StripButtons[static_cast<std::size_t>(k)]);
        connect(StripButtons[static_cast<std::size_t>(k)], &QPushButton::clicked, this,
                [this, k] { picButtonBar_Click(k + 1); });
    }
    strip->addStretch(1);
    Image2 = new QPushButton("Show Formula", this);
    strip->addWidget(Image2);
    root->addLayout(strip);

    grdCriteria = new QTableWidget(this);
    grdCriteria->setColumnCount(1);
    grdCriteria->horizontalHeader()->hide();
    grdCriteria->verticalHeader()->hide();
    grdCriteria->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCriteria->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCriteria->setSelectionMode(QAbstractItemView::SingleSelection);
    grdCriteria->horizontalHeader()->setStretchLastSection(true);
    grdCriteria->setWordWrap(true);
    // 8000/15 gives a minimum width of 533 pixels.
    grdCriteria->setMinimumSize(8000 / 15, 200);
    root->addWidget(grdCriteria, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton("Save && Return", this);
    btnCancel2 = new QPushButton("Cancel", this);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel2);
    root->addLayout(buttons);

    auto* keys = new NumberKeys(this);
    txtValue->installEventFilter(keys);
    txtPercentage->installEventFilter(keys);

    // currentIndexChanged also fires for changes made in code, which is why Form_Load blocks these
    // signals while filling the lists.
    connect(cmbCriteriaPart1, &QComboBox::currentIndexChanged, this, [this] { cmbCriteriaPart1_Click(); });
    connect(cmbCriteriaPart2, &QComboBox::currentIndexChanged, this, [this] { cmbCriteriaPart2_Click(); });
    connect(cmbMaths, &QComboBox::currentIndexChanged, this, [this] { cmbMaths_Click(); });
    // clicked fires for user clicks but not for setChecked, so cmbMaths_Click calls OptPart2_Click
    // itself.
    for (int k = 0; k < 3; ++k)
        connect(OptPart2[static_cast<std::size_t>(k)], &QRadioButton::clicked, this, [this, k] { OptPart2_Click(k); });
    connect(grdCriteria, &QTableWidget::cellClicked, this, [this](int row, int) { grdCriteria_Click(row); });
    connect(Image2, &QPushButton::clicked, this, [this] { Image2_Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel2, &QPushButton::clicked, this, [this] { reject(); });
    MiscFunctions::EscapeClicks(btnCancel2);
}

void frmScanBuilder::Form_Load()
{
    ShowFormula = false;
    // Each opening starts with empty lines and a hidden formula list.
    Lines = CriterionLines{};
    lstFormula->hide();
    labFormula->hide();
    // btnOK_Click refuses a title that still contains this default text.
    txtTitle->setPlainText("Enter a Title Here\r\n");

    auto& entries = settingsStore().Indicators.Entries;
    m_items = MakeCriteriaItems(std::span<const IndicatorSetting>(entries.data(), entries.size()));

    // "(User)" comes first, and a listed "User" family is skipped so it isn't offered twice;
    // btnOK_Click maps "(User)" back to "User".
    cmbCrtFamily->addItem("(User)");
    for (const std::string& family : m_scannerFamilies)
        if (!text::iequals(text::trim(family), "User"))
            cmbCrtFamily->addItem(qText(family));
    cmbCrtFamily->setCurrentIndex(0);

    // The first two time combos list time points and the last two list periods, each with
    // kTimeEntries entries.
    for (QComboBox* box : {cmbTime1, cmbTime2, cmbTime3, cmbTime4}) {
        const bool periods = box == cmbTime3 || box == cmbTime4;
        for (int k = 0; k < kTimeEntries; ++k)
            box->addItem(qText(periods ? PeriodText(k) : TimePointText(k)));
        box->setCurrentIndex(0);
    }
    // cmbTime3 stays hidden until comparison 10 or 11 shows it; nothing here hides it again.
    cmbTime3->hide();
    {
        // Blocking signals stops each addItem from running the handler on a half-filled list; the
        // handler then runs once for the fourth item. It must run before cmbMaths_Click, which
        // reads secondItem from the list the handler fills.
        const QSignalBlocker block(cmbCriteriaPart1);
        for (const auto& item : m_items)
            cmbCriteriaPart1->addItem(qText(item.Name));
        cmbCriteriaPart1->setCurrentIndex(3);
    }
    cmbCriteriaPart1_Click();
    {
        const QSignalBlocker block(cmbMaths);
        for (const auto& comparison : comparisons())
            cmbMaths->addItem(qText(std::string(comparison.Caption)));
        cmbMaths->setCurrentIndex(0);
    }
    cmbMaths_Click();
    if (m_request.Edit) {
        LoadScanForEdit();
        RefreshCriteriaGrid();
    } else {
        RefreshCriteriaGrid();
    }
    resize(760, 620);
}

// Item numbers are 1-based positions in m_items; no selection gives 0.
int frmScanBuilder::firstItem() const { return cmbCriteriaPart1->currentIndex() + 1; }

// The second combo shows only some items, so its position is mapped through m_secondItems. An
// empty or unselected combo gives 0.
int frmScanBuilder::secondItem() const
{
    const int position = cmbCriteriaPart2->currentIndex();
    return position >= 0 && position < static_cast<int>(m_secondItems.size())
               ? m_secondItems[static_cast<std::size_t>(position)]
               : 0;
}

void frmScanBuilder::cmbCriteriaPart1_Click()
{
    cmbTime1->setEnabled(true);
    OptPart2[1]->setEnabled(true);
    int position = 0;
    // SecondReferenceItems also returns, through position, the entry to preselect.
    m_secondItems = SecondReferenceItems(firstItem(), position);
    {
        const QSignalBlocker block(cmbCriteriaPart2);
        cmbCriteriaPart2->clear();
        for (int item : m_secondItems)
            cmbCriteriaPart2->addItem(qText(text::trim(m_items[static_cast<std::size_t>(item - 1)].Name)));
        cmbCriteriaPart2->setCurrentIndex(position);
    }
    cmbCriteriaPart2_Click();
    // Items 23 and 24 take no time point, so the first time point is forced to index 0 and
    // disabled.
    if (firstItem() == 23 || firstItem() == 24) {
        cmbTime1->setCurrentIndex(0);
        cmbTime1->setEnabled(false);
    }
}

void frmScanBuilder::cmbCriteriaPart2_Click()
{
    // The value option is re-enabled first and then turned off again when either item is 23 or 24.
    cmbTime2->setEnabled(true);
    OptPart2[1]->setEnabled(true);
    if (firstItem() == 23 || firstItem() == 24)
        OptPart2[1]->setEnabled(false);
    const int second = secondItem();
    if (second == 23 || second == 24) {
        cmbTime2->setCurrentIndex(0);
        cmbTime2->setEnabled(false);
        OptPart2[1]->setEnabled(false);
    }
}

void frmScanBuilder::cmbMaths_Click()
{
    // Every control is reset to the reference layout first, so leaving a special comparison undoes
    // its changes. cmbTime3's visibility is the one thing not reset.
    OptPart2[0]->setEnabled(true);
    OptPart2[0]->setChecked(true);
    OptPart2[1]->setEnabled(true);
    OptPart2[2]->setEnabled(false);
    cmbTime4->setEnabled(false);
    cmbTime1->setEnabled(true);
    labOf1->setEnabled(true);
    labIs->setText("is");
    labBy->setEnabled(false);
    labPercent->setEnabled(false);
    txtPercentage->setEnabled(false);
    int option = 0;
    // Comparisons 6, 7, 12 and 13 allow only a period. 8 and 9 keep the reference and enable the
    // percentage. 10 and 11 compare against a value over a span, with no first time point.
    switch (cmbMaths->currentIndex()) {
    case 6:
    case 7:
    case 12:
    case 13:
        OptPart2[0]->setEnabled(false);
        OptPart2[1]->setEnabled(false);
        OptPart2[2]->setEnabled(true);
        OptPart2[2]->setChecked(true);
        cmbTime4->setEnabled(true);
        option = 2;
        break;
    case 8:
    case 9:
        labBy->setEnabled(true);
        labPercent->setEnabled(true);
        txtPercentage->setEnabled(true);
        OptPart2[1]->setEnabled(false);
        break;
    case 10:
    case 11:
        OptPart2[0]->setEnabled(false);
        OptPart2[1]->setChecked(true);
        cmbTime3->show();
        cmbTime1->setEnabled(false);
        labOf1->setEnabled(false);
        labIs->setText("has");
        option = 1;
        break;
    default:
        break;
    }
    // Called directly because setChecked above does not emit clicked.
    OptPart2_Click(option);
}

void frmScanBuilder::OptPart2_Click(int index)
{
    // cmbTime3 is enabled only for the value option under comparison 10 or 11.
    labInTheLast->setEnabled(false);
    cmbTime3->setEnabled(false);
    switch (index) {
    case 0:
        cmbCriteriaPart2->setEnabled(true);
        // The second time point stays off for items 23 and 24, as in cmbCriteriaPart2_Click.
        cmbTime2->setEnabled(secondItem() != 23 && secondItem() != 24);
        labOf2->setEnabled(true);
        cmbTime4->setEnabled(false);
        txtValue->setEnabled(false);
        cmbCriteriaPart2->setFocus();
        break;
    case 1: {
        cmbCriteriaPart2->setEnabled(false);
        cmbTime2->setEnabled(false);
        labOf2->setEnabled(false);
        cmbTime4->setEnabled(false);
        txtValue->setEnabled(true);
        const int comparison = cmbMaths->currentIndex();
        if (comparison == 10 || comparison == 11) {
            labInTheLast->setEnabled(true);
            cmbTime3->setEnabled(true);
        }
        // Focus goes to the control the user fills next for this option.
        txtValue->setFocus();
        break;
    }
    default:
        cmbCriteriaPart2->setEnabled(false);
        cmbTime2->setEnabled(false);
        labOf2->setEnabled(false);
        txtValue->setEnabled(false);
        cmbTime4->setEnabled(true);
        cmbTime4->setFocus();
        break;
    }
}

LineChoice frmScanBuilder::currentChoice() const
{
    LineChoice c;
    const int first = firstItem();
    // The first name and token are filled only for item numbers in 1..kCriteriaItems, and the
    // second pair only for a nonzero second item; otherwise they keep their defaults.
    if (first >= 1 && first <= kCriteriaItems) {
        c.FirstName = stdText(cmbCriteriaPart1->currentText());
        c.FirstToken = m_items[static_cast<std::size_t>(first - 1)].Token;
    }
    c.Time1 = cmbTime1->currentIndex();
    c.ComparisonIndex = cmbMaths->currentIndex();
    // None results when no radio button is checked.
    c.Part = OptPart2[0]->isChecked()   ? SecondPart::Reference
             : OptPart2[1]->isChecked() ? SecondPart::Value
             : OptPart2[2]->isChecked() ? SecondPart::PeriodOnly
                                        : SecondPart::None;
    const int second = secondItem();
    if (second > 0) {
        c.SecondName = stdText(cmbCriteriaPart2->currentText());
        c.SecondToken = m_items[static_cast<std::size_t>(second - 1)].Token;
    }
    c.Time2 = cmbTime2->currentIndex();
    c.Value = stdText(txtValue->text());
    c.Span = cmbTime3->currentIndex();
    c.Periods = cmbTime4->currentIndex();
    c.Percentage = stdText(txtPercentage->text());
    return c;
}

void frmScanBuilder::EnterCriterionLine()
{
    // The figures go into the scan's formula as typed.
    if (MiscFunctions::RefuseNonNumber({txtValue, txtPercentage}))
        return;
    // Once Show Formula has been pressed, every entry swaps the steps text for the formula list.
    if (ShowFormula) {
        labSteps->hide();
        lstFormula->show();
        labFormula->show();
    }
    // Lines decides whether the choice makes a line, and the views are redrawn only when it does.
    if (Lines.EnterLine(currentChoice())) {
        RefreshCriteriaGrid();
        RefreshFormulaList();
    }
}

void frmScanBuilder::picButtonBar_Click(int button)
{
    switch (button) {
    case 1:
        EnterCriterionLine();
        break;
    case 2:
        // After a new line is started, the grid moves back to its first row.
        if (Lines.StartNewLine()) {
            RefreshCriteriaGrid();
            grdCriteria->setCurrentCell(0, 0);
        }
        break;
    case 3:
        if (Lines.UndoNewLine())
            RefreshCriteriaGrid();
        break;
    case 4: {
        platform::Beep();
        // Deleting is refused while a new line is pending.
        if (Lines.NewLinePending()) {
            platform::MsgBox("A formula can not be deleted during a 'New Line' process.", platform::MB_Critical,
                             "Deleting Error");
            break;
        }
        const int row = std::max(grdCriteria->currentRow(), 0) + 1;
        if (platform::MsgBox("Are you sure you wish to delete formula " + std::to_string(row) + ".",
                             platform::MB_YesNo + platform::MB_Critical, "Delete Formula")
            == platform::IDYES) {
            Lines.DeleteLine(row);
            RefreshCriteriaGrid();
            RefreshFormulaList();
        }
        break;
    }
    case 5:
        platform::Beep();
        if (platform::MsgBox("Are you sure you wish to delete ALL formula.", platform::MB_YesNo + platform::MB_Critical,
                             "Delete Formula")
            == platform::IDYES) {
            Lines.ClearAll();
            RefreshCriteriaGrid();
            RefreshFormulaList();
        }
        break;
    default:
        break;
    }
}

void frmScanBuilder::RefreshCriteriaGrid()
{
    grdCriteria->clearContents();
    // clearContents keeps row heights, so a row made tall earlier stays tall.
    grdCriteria->setRowCount(std::max(kGridRows, Lines.LineCount));
    const int baseHeight = grdCriteria->verticalHeader()->defaultSectionSize();
    for (int i = 1; i <= Lines.LineCount; ++i) {
        auto* item = new QTableWidgetItem;
        // A pending new line shows as a yellow "and" row instead of a sentence.
        if (i == Lines.LineCount && Lines.NewLinePending()) {
            item->setText("and");
            item->setBackground(QColor(255, 255, 0));
        } else {
            const std::string sentence = text::trim(Lines.Sentences[static_cast<std::size_t>(i)]);
            item->setText(qText(sentence));
            // A row is made taller only while it is at the default height, by one line per 85
            // characters: a 200-character sentence gets 200/85+1 = 3 lines.
            if (grdCriteria->rowHeight(i - 1) <= baseHeight)
                grdCriteria->setRowHeight(i - 1, (static_cast<int>(sentence.size()) / 85 + 1) * baseHeight);
        }
        grdCriteria->setItem(i - 1, 0, item);
    }
}

void frmScanBuilder::RefreshFormulaList()
{
    lstFormula->clear();
    // Lines with no formula are skipped, and the last formula listed is selected.
    for (int i = 1; i <= Lines.LineCount; ++i)
        if (!Lines.Formulas[static_cast<std::size_t>(i)].empty())
            lstFormula->addItem(qText(Lines.Formulas[static_cast<std::size_t>(i)]));
    if (lstFormula->count() > 0)
        lstFormula->setCurrentRow(lstFormula->count() - 1);
}

void frmScanBuilder::grdCriteria_Click(int row)
{
    if (row + 1 > Lines.LineCount)
        grdCriteria->setCurrentCell(0, 0);
}

void frmScanBuilder::Image2_Click()
{
    // ShowFormula stays set for the rest of the dialog, so later entries keep the list shown.
    ShowFormula = true;
    labSteps->hide();
    lstFormula->show();
    labFormula->show();
}

void frmScanBuilder::LoadScanForEdit()
{
    std::string explanation;
    // An explanation is read only for a positive Id. It comes from the database when HandBack is
    // set and a database was given, otherwise from ExpFile's record; in all other cases it stays
    // empty.
    if (m_request.Id > 0) {
        if (m_request.HandBack)
            explanation = m_scans ? DatabaseExplanation(*m_scans, m_request.Id) : std::string();
        else
            explanation = ReadExplanationRecord(m_request.ExpFile, m_request.Id);
    }
    // When the lines don't fit, a warning is shown, but the title and family are still loaded.
    if (!Lines.LoadForEdit(m_request.Formula, explanation)) {
        platform::Beep();
        platform::MsgBox("This scan has more lines than the scan builder can hold.", platform::MB_Critical,
                         "Invalid Edit");
    }
    txtTitle->setPlainText(qText(text::trim(m_request.Title)));
    const std::string family = text::trim(m_request.Family);
    // The family is matched ignoring case; a name that isn't listed leaves "(User)" selected.
    for (int k = 0; k < cmbCrtFamily->count(); ++k)
        if (text::iequals(stdText(cmbCrtFamily->itemText(k)), family)) {
            cmbCrtFamily->setCurrentIndex(k);
            break;
        }
    RefreshFormulaList();
}

void frmScanBuilder::btnOK_Click()
{
    const QTableWidgetItem* first = grdCriteria->item(0, 0);
    const std::string title = stdText(txtTitle->toPlainText());
    // No item at all, or a first row under 12 characters (such as the three-letter "and" of a
    // pending line), counts as no filter.
    if (!first || first->text().size() < 12) {
        filterError("There is no filter to save.");
        return;
    }
    // The default title is caught by finding TITLE HERE in the upper-cased text.
    if (text::trim(title).empty() || text::upper(title).find("TITLE HERE") != std::string::npos) {
        filterError("A title for the filter must be provided.");
        return;
    }
    if (Lines.NewLinePending()) {
        filterError("The filter has not been completed.");
        return;
    }
    // The title is saved in SavedTitle's form, which is also shown back in the box.
    const std::string saved = SavedTitle(title);
    txtTitle->setPlainText(qText(saved));
    const std::string formula = Lines.JoinedFormula();
    // A blank joined formula saves nothing, yet the dialog still fills FamiliesAfter and accepts.
    if (!text::trim(formula).empty()) {
        BuiltScan scan;
        scan.Title = saved;
        scan.Family = SavedFamily(stdText(cmbCrtFamily->currentText()),
                                  text::iequals(text::trim(stdText(cmbCrtFamily->currentText())), "(User)"));
        scan.Formula = formula;
        scan.Explanation = Lines.ExplanationText();
        // New scans start ticked; edited scans keep their tick.
        scan.Selected = m_request.Edit ? m_request.Selected : true;
        scan.Icon = m_request.Icon;
        // An edit passes its EntryIndex and a new scan passes 0. A result of 0 returns early, so
        // the dialog stays open and the request is left unchanged.
        const int position = SaveBuiltScan(m_list, scan, m_request.Edit ? m_request.EntryIndex : 0, m_request.Id,
                                           m_request.HandBack, m_request.ExpFile);
        if (position == 0)
            return;
        m_request.Position = position;
        if (m_request.HandBack)
            m_request.Explanation = scan.Explanation;
        m_request.Saved = true;
    }
    // FamiliesAfter starts with kSelectedFiltersItem, followed by every listed family with
    // "(User)" turned back into "User".
    FamiliesAfter.clear();
    FamiliesAfter.push_back(kSelectedFiltersItem);
    for (int k = 0; k < cmbCrtFamily->count(); ++k) {
        const std::string item = stdText(cmbCrtFamily->itemText(k));
        FamiliesAfter.push_back(text::iequals(item, "(User)") ? "User" : item);
    }
    accept();
}
