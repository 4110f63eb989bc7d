/*
 * A fixed-size Qt dialog that edits the caller's indicator settings array in place. The
 * constructor builds every widget, then Form_Load lists the indicators and selects one, and each
 * change of selection lays out a page from the settings and paints it through showPage. Typing,
 * colour picks and moving-average choices set m_ChangesPending. Save Changes gathers the boxes
 * through pageEntries and hands them to RecordPage, and OK records first and then writes the file
 * when the default box is ticked. A colour is chosen in two clicks, first a row's colour button
 * and then one of the sixteen swatches. Preset mode hides the saving controls and locks the
 * indicator list.
 */
#include <indicatorsettings/frmIndicatorSettings.h>

#include <indicatorsettings/IndicatorList.h>
#include <indicatorsettings/SettingsFiles.h>

#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>

#include <platform/msgbox.h>
#include <platform/qt/qtplatform.h>

#include <tqmain/tqmain.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace IndicatorSettings;

namespace {

// Columns and rows of the form, in pixels.
constexpr int kLabelLeft = 84;
constexpr int kLabelWidth = 160;
constexpr int kInputLeft = 248;
constexpr int kInputWidth = 116;
constexpr int kColourLeft = 372;
constexpr int kRowHeight = 22;
constexpr int kMaTypeTop = 112;
// Row n's top is kFirstRowTop + n * kRowStep, so the five box rows sit at 146, 176, 206, 236 and
// 266; rows 3 and 4 hold the limit lines.
constexpr int kFirstRowTop = 146;
constexpr int kRowStep = 30;
constexpr int kParkedLeft = 666; // 9999 twips: off the window

// Disabled greys the label, Bold makes it bold, and any other look leaves it enabled and not bold.
void setLook(QLabel* label, LabelLook look)
{
    label->setEnabled(look != LabelLook::Disabled);
    QFont font = label->font();
    font.setBold(look == LabelLook::Bold);
    label->setFont(font);
}

// The label belongs to its parent widget, so no caller deletes it.
QLabel* makeLabel(QWidget* parent, const QString& caption, const QRect& place)
{
    auto* label = new QLabel(caption, parent);
    label->setGeometry(place);
    return label;
}

} // namespace

// buildControls must come first, since Form_Load fills and selects widgets it creates; m_settings
// is a reference, so recording edits the caller's array directly.
frmIndicatorSettings::frmIndicatorSettings(int settingsIndicatorId, int formCallMode, IndicatorSettingsArray& settings,
                                           QWidget* parent)
    : QDialog(parent), m_settings(settings), m_FormCallMode(formCallMode)
{
    buildControls();
    Form_Load(settingsIndicatorId);
}

void frmIndicatorSettings::buildControls()
{
    setWindowTitle("Indicator Settings");
    setFixedSize(492, 436);

    Label1[3] = makeLabel(this, "Indicator Values", {12, 10, 200, 20});
    QFont heading = Label1[3]->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.25);
    Label1[3]->setFont(heading);
    chkSaveChanges = new QCheckBox(this);
    chkSaveChanges->setGeometry(12, 38, 18, 18);
    Label1[0] = makeLabel(this, "Set new values as the default", {32, 38, 220, 18});
    btnOK = new QPushButton("OK", this);
    btnOK->setGeometry(336, 10, 68, 28);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setGeometry(412, 10, 68, 28);

    Label1[2] = makeLabel(this, "Indicators", {12, 72, 70, 22});
    CmbIndicators = new QComboBox(this);
    CmbIndicators->setGeometry(kLabelLeft, 70, 296, 24);
    CmbIndicators->setMaxVisibleItems(20);

    Label1[1] = makeLabel(this, "Colours Available", {8, 104, 72, 32});
    Label1[1]->setWordWrap(true);
    Shape1 = new QFrame(this);
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setGeometry(12, 140, 58, 218);
    // Sixteen swatches in two columns of eight: column k / 8 and row k % 8, so swatch 9 sits at x
    // 43, y 171.
    for (int k = 0; k < 16; ++k) {
        auto* swatch = new QLabel(this);
        swatch->setGeometry(17 + (k / 8) * 26, 145 + (k % 8) * 26, 22, 22);
        swatch->setAutoFillBackground(true);
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, platform::qt::colourFromRgb(uint32_t(kSettingsPalette[std::size_t(k)])));
        swatch->setPalette(palette);
        swatch->setFrameShape(QFrame::Panel);
        swatch->setFrameShadow(QFrame::Sunken);
        // A QLabel has no click signal, so presses reach Picture1_Click through eventFilter.
        swatch->installEventFilter(this);
        Picture1[std::size_t(k)] = swatch;
    }

    labMaType = makeLabel(this, "Moving Average Type", {kLabelLeft, kMaTypeTop, kLabelWidth, kRowHeight});
    cmbMAType = new QComboBox(this);
    cmbMAType->setGeometry(kInputLeft, kMaTypeTop, kInputWidth, kRowHeight + 2);

    const auto rowTop = [](int row) { return kFirstRowTop + row * kRowStep; };
    // Pointers to the members let one loop create all five rows and store each into its own field:
    // three value rows, then the two limit rows.
    std::array<QLabel**, 5> labels{&labIndVal1, &labIndVal2, &labIndVal3, &labLimitLine1, &labLimitLine2};
    std::array<QLineEdit**, 5> boxes{&txtIndVal1, &txtIndVal2, &txtIndVal3, &txtLimitLine1, &txtLimitLine2};
    for (int row = 0; row < 5; ++row) {
        *labels[std::size_t(row)] = makeLabel(this, {}, {kLabelLeft, rowTop(row), kLabelWidth, kRowHeight});
        auto* box = new QLineEdit(this);
        box->setGeometry(kInputLeft, rowTop(row), kInputWidth, kRowHeight);
        box->setAlignment(Qt::AlignRight);
        box->installEventFilter(this);
        (*labels[std::size_t(row)])->setBuddy(box);
        *boxes[std::size_t(row)] = box;
    }
    // Colour buttons are indexed 1 to 3, leaving index 0 unused, and sit beside value rows 0 to 2;
    // each lambda captures its own n.
    for (int n = 1; n <= 3; ++n) {
        auto* button = new QPushButton(this);
        button->setGeometry(kColourLeft, rowTop(n - 1), 36, kRowHeight);
        button->setToolTip("Click a Colour");
        button->setAutoDefault(false);
        btnIndColour[std::size_t(n)] = button;
        connect(button, &QPushButton::clicked, this, [this, n] { btnIndColour_Click(n); });
    }
    // Both notes share one spot beside the lower limit row and start hidden; showPage uses only
    // the first.
    for (std::size_t n = 0; n < 2; ++n) {
        LabNote[n] = makeLabel(this, {}, {kColourLeft, rowTop(3), 110, kRowHeight});
        LabNote[n]->hide();
    }
    // No geometry is given here; showPage places this combo over row 3's box whenever a price
    // choice is shown.
    cmbMAPrice = new QComboBox(this);
    for (const char* price : kPriceChoices)
        cmbMAPrice->addItem(price);
    cmbMAPrice->hide();

    Frame1 = new QGroupBox("Display Indicator", this);
    Frame1->setGeometry(kLabelLeft, 300, 296, 76);
    // The button group is exclusive, and the two options get ids 0 and 1.
    auto* options = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(Frame1);
        option->setGeometry(12, 22 + i * 24, 276, 22);
        options->addButton(option, i);
        optDisplayArea[std::size_t(i)] = option;
        // toggled fires for the button turning off as well, so only the one turning on calls
        // optDisplayArea_Click, giving one call per change.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optDisplayArea_Click(i);
        });
    }

    btnRecordChanges = new QPushButton("&Save Changes", this);
    btnRecordChanges->setGeometry(372, 396, 108, 28);
    Image1 = new QLabel(this);
    Image1->setGeometry(12, 370, 58, 54);
    Image1->setFrameShape(QFrame::NoFrame);

    // With auto-default off, no button becomes the default when it gets focus, so Enter in a box
    // does not click one.
    for (QPushButton* button : {btnOK, btnCancel, btnRecordChanges})
        button->setAutoDefault(false);
    CmbIndicators->installEventFilter(this);
    // The price combo is put between row 3 and the limits because it takes row 3's place when
    // shown.
    setTabOrder(CmbIndicators, cmbMAType);
    setTabOrder(cmbMAType, txtIndVal1);
    setTabOrder(txtIndVal1, txtIndVal2);
    setTabOrder(txtIndVal2, txtIndVal3);
    setTabOrder(txtIndVal3, cmbMAPrice);
    setTabOrder(cmbMAPrice, txtLimitLine1);
    setTabOrder(txtLimitLine1, txtLimitLine2);

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    MiscFunctions::EscapeClicks(btnCancel);
    connect(btnRecordChanges, &QPushButton::clicked, this, [this] { btnRecordChanges_Click(); });
    // activated fires only on a user's choice, so setCurrentIndex in showPage does not mark the
    // page changed.
    connect(cmbMAType, &QComboBox::activated, this, [this] { cmbMAType_Change(); });
    // currentIndexChanged fires for changes made in code too, which is how Form_Load's final
    // selection lays out the first page.
    connect(CmbIndicators, &QComboBox::currentIndexChanged, this, [this] { CmbIndicators_Click(); });
}

void frmIndicatorSettings::Form_Load(int settingsIndicatorId)
{
    m_ChangesPending = false;
    m_AwaitingColour = false;
    m_ActiveColourButton = 0;
    // The reset page is shown while cmbMAType is still empty, so showPage's count check skips
    // setting its index.
    showPage(ResetPage());
    CenterWindow(static_cast<QWidget*>(this), mainWindowLink().mdiMainStartup);

    if (m_FormCallMode == kPresetMode) {
        Label1[0]->hide();
        chkSaveChanges->hide();
        btnRecordChanges->hide();
        CmbIndicators->setEnabled(false);
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }

    {
        // Blocking signals keeps filling the list and clearing it to -1 from laying out pages.
        const QSignalBlocker quiet(CmbIndicators);
        FillIndicatorCombo(*CmbIndicators);
        CmbIndicators->setCurrentIndex(-1);
    }
    for (const char* type : kMovingAverageTypes)
        cmbMAType->addItem(type);
    cmbMAType->setCurrentIndex(0);

    // An id below 1 selects the first entry; an id not in the list gives findData -1, the index
    // stays -1, no signal fires and the reset page remains with selectedIndicatorId returning 0.
    CmbIndicators->setCurrentIndex(settingsIndicatorId < 1 ? 0 : CmbIndicators->findData(settingsIndicatorId));
}

int frmIndicatorSettings::selectedIndicatorId() const
{
    // With nothing selected the id is 0 rather than the data of a missing item.
    return CmbIndicators->currentIndex() < 0 ? 0 : CmbIndicators->currentData().toInt();
}

// Texts are set before the option is selected at the end, which matters because selecting may
// overwrite the value boxes.
void frmIndicatorSettings::showPage(const SettingsPage& page)
{
    const std::array<QLabel*, 3> rowLabels{labIndVal1, labIndVal2, labIndVal3};
    const std::array<QLineEdit*, 3> rowBoxes{txtIndVal1, txtIndVal2, txtIndVal3};
    for (std::size_t n = 0; n < 3; ++n) {
        rowLabels[n]->setText(QString::fromStdString(page.rows[n].caption));
        setLook(rowLabels[n], page.rows[n].label);
        rowBoxes[n]->setEnabled(page.rows[n].boxEnabled);
        rowBoxes[n]->setText(QString::fromStdString(page.rows[n].text));
        btnIndColour[n + 1]->setEnabled(page.colours[n].enabled);
        setColourFace(int(n) + 1, page.colours[n].face);
    }
    const std::array<QLabel*, 2> limitLabels{labLimitLine1, labLimitLine2};
    const std::array<QLineEdit*, 2> limitBoxes{txtLimitLine1, txtLimitLine2};
    for (std::size_t n = 0; n < 2; ++n) {
        limitLabels[n]->setText(QString::fromStdString(page.limits[n].caption));
        setLook(limitLabels[n], page.limits[n].label);
        limitBoxes[n]->setEnabled(page.limits[n].boxEnabled);
        limitBoxes[n]->setText(QString::fromStdString(page.limits[n].text));
    }

    setLook(labMaType, page.maTypeLabel);
    cmbMAType->setEnabled(page.maTypeEnabled);
    // Guards the call made from Form_Load before any moving-average types are listed.
    if (cmbMAType->count() > 0)
        cmbMAType->setCurrentIndex(page.maTypeIndex);

    // The price choice takes the place of row 3's box and colour button.
    txtIndVal3->setVisible(!page.priceShown);
    btnIndColour[3]->setVisible(!page.priceShown);
    if (page.priceShown) {
        // The combo copies row 3's box geometry, made 2 pixels taller.
        cmbMAPrice->setGeometry(txtIndVal3->geometry().adjusted(0, 0, 0, 2));
        cmbMAPrice->setCurrentIndex(page.priceIndex);
        cmbMAPrice->show();
    } else {
        cmbMAPrice->hide();
        // The hidden combo is also moved off the window at kParkedLeft.
        cmbMAPrice->move(kParkedLeft, 0);
    }

    // Only the first note is ever shown; the second is hidden on every page.
    LabNote[0]->setText(QString::fromStdString(page.note));
    LabNote[0]->setVisible(page.noteShown);
    LabNote[1]->hide();

    for (std::size_t i = 0; i < 2; ++i) {
        optDisplayArea[i]->setText(QString::fromStdString(page.optionCaptions[i]));
        optDisplayArea[i]->setEnabled(page.optionsEnabled);
    }
    // If the check changes, toggled runs optDisplayArea_Click, which for the multiple moving
    // average replaces the three value texts set above.
    selectOption(page.selectedOption);
}

void frmIndicatorSettings::selectOption(int option)
{
    // Any value other than 0 or 1, such as -1, clears both options.
    if (option == 0 || option == 1) {
        optDisplayArea[std::size_t(option)]->setChecked(true);
        return;
    }
    // Neither selected: an exclusive group cannot clear its last choice.
    QButtonGroup* group = optDisplayArea[0]->group();
    // Unchecking also emits toggled(false), which the handler ignores.
    group->setExclusive(false);
    for (QRadioButton* button : optDisplayArea)
        button->setChecked(false);
    group->setExclusive(true);
}

// The full 32-bit value is stored and later recorded through pageEntries; only the displayed face
// is masked.
void frmIndicatorSettings::setColourFace(int n, int32_t colour)
{
    m_colourFace[std::size_t(n)] = colour;
    // Only the low 24 bits become the button colour.
    const QColor face = platform::qt::colourFromRgb(uint32_t(colour) & 0xFFFFFF);
    btnIndColour[std::size_t(n)]->setStyleSheet(
        QString("QPushButton { background-color: %1; border: 1px solid #808080; }").arg(face.name()));
}

// The price index is read even when the combo is hidden, and the option is -1 when neither is
// checked.
PageEntries frmIndicatorSettings::pageEntries() const
{
    PageEntries entries;
    entries.boxes = {txtIndVal1->text().toStdString(), txtIndVal2->text().toStdString(),
                     txtIndVal3->text().toStdString()};
    entries.limits = {txtLimitLine1->text().toStdString(), txtLimitLine2->text().toStdString()};
    entries.colours = {m_colourFace[1], m_colourFace[2], m_colourFace[3]};
    entries.maTypeIndex = cmbMAType->currentIndex();
    entries.priceIndex = cmbMAPrice->currentIndex();
    entries.selectedOption = optDisplayArea[0]->isChecked() ? 0 : optDisplayArea[1]->isChecked() ? 1 : -1;
    return entries;
}

// PageBox::None, and any value not listed, gives nullptr, which every caller checks.
QLineEdit* frmIndicatorSettings::boxOf(PageBox box) const
{
    switch (box) {
    case PageBox::Value1: return txtIndVal1;
    case PageBox::Value2: return txtIndVal2;
    case PageBox::Value3: return txtIndVal3;
    case PageBox::LowerLimit: return txtLimitLine1;
    case PageBox::UpperLimit: return txtLimitLine2;
    case PageBox::None: break;
    }
    return nullptr;
}

// The page comes from m_settings, so entries not yet recorded do not carry over to the newly
// chosen indicator.
void frmIndicatorSettings::CmbIndicators_Click()
{
    showPage(LayOutPage(selectedIndicatorId(), m_settings));
}

// Yes records the page, and a refused record leaves the flag set; No only drops the flag and
// leaves the typed entries in the boxes.
void frmIndicatorSettings::CmbIndicators_GotFocus()
{
    if (!m_ChangesPending)
        return;
    platform::Beep();
    if (platform::MsgBox(kRecordChangesQuestion, platform::MB_YesNo | platform::MB_Question, kRecordChangesTitle)
        == platform::IDYES)
        btnRecordChanges_Click();
    else
        m_ChangesPending = false;
}

bool frmIndicatorSettings::btnRecordChanges_Click()
{
    // A non-number in any of the five boxes stops here, before anything is recorded, and the
    // pending flag is left as it was.
    if (MiscFunctions::RefuseNonNumber({txtIndVal1, txtIndVal2, txtIndVal3, txtLimitLine1, txtLimitLine2}))
        return false;
    // A message is shown even when the outcome is not a refusal, and the replacement text is
    // applied before the refusal is checked.
    const RecordOutcome outcome = RecordPage(selectedIndicatorId(), pageEntries(), m_settings);
    if (!outcome.message.empty())
        platform::MsgBox(outcome.message, platform::MB_Critical, kInvalidValueTitle);
    QLineEdit* box = boxOf(outcome.box);
    if (box && !outcome.replacementText.empty())
        box->setText(QString::fromStdString(outcome.replacementText));
    // On refusal the offending box gets focus with its text selected, and the pending flag stays
    // set.
    if (outcome.refused) {
        if (box) {
            box->setFocus();
            box->selectAll();
        }
        return false;
    }
    m_ChangesPending = false;
    return true;
}

void frmIndicatorSettings::btnOK_Click()
{
    // A refused record keeps the dialog open.
    if (!btnRecordChanges_Click())
        return;
    // A failed file save keeps the dialog open, but the edits are already in m_settings.
    if (chkSaveChanges->isChecked() && !SaveIndicatorSettings(m_settings, programState().ProgramFolder)) {
        platform::MsgBox(kSettingsSaveMessage, platform::MB_Critical, kSettingsSaveTitle);
        return;
    }
    accept();
}

void frmIndicatorSettings::btnCancel_Click()
{
    // In preset mode the call mode becomes -1 before the dialog closes; edits already recorded
    // into m_settings are not undone.
    if (m_FormCallMode == kPresetMode)
        m_FormCallMode = -1;
    QDialog::reject();
}

// Escape and the close button both pass through btnCancel_Click; that method calls QDialog::reject
// directly, so the call does not recurse.
void frmIndicatorSettings::reject()
{
    btnCancel_Click();
}

// The white face marks the button waiting for a swatch, and Save stays disabled until one is
// picked.
void frmIndicatorSettings::btnIndColour_Click(int index)
{
    btnRecordChanges->setEnabled(false);
    setColourFace(index, kWhiteFace);
    m_AwaitingColour = true;
    m_ActiveColourButton = index;
    m_ChangesPending = true;
}

void frmIndicatorSettings::Picture1_Click(int index)
{
    // m_ActiveColourButton starts at 0, so a swatch clicked before any colour button changes
    // nothing, while later swatch clicks keep recolouring the last button chosen.
    if (m_ActiveColourButton >= 1 && m_ActiveColourButton <= 3)
        setColourFace(m_ActiveColourButton, kSettingsPalette[std::size_t(index)]);
    // Save is turned back on only for the first swatch after a colour button was clicked.
    if (m_AwaitingColour) {
        btnRecordChanges->setEnabled(true);
        m_AwaitingColour = false;
    }
}

void frmIndicatorSettings::optDisplayArea_Click(int index)
{
    // Only the multiple moving average reacts; for it the option index picks a set of three period
    // texts.
    if (selectedIndicatorId() != kMultipleMovingAverageId)
        return;
    const auto texts = PeriodSetTexts(index);
    txtIndVal1->setText(texts[0]);
    txtIndVal2->setText(texts[1]);
    txtIndVal3->setText(texts[2]);
}

void frmIndicatorSettings::cmbMAType_Change()
{
    m_ChangesPending = true;
}

bool frmIndicatorSettings::filterKey(QLineEdit* box, QKeyEvent* key)
{
    // Any key that types, refused or not, marks the page changed; the
    // arrows, Home and the Tab keys type nothing.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter || (!key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab))
        m_ChangesPending = true;
    // Only the three value boxes allow decimals; the two limit boxes do not.
    const bool decimals = box == txtIndVal1 || box == txtIndVal2 || box == txtIndVal3;
    return MiscFunctions::FilterNumericKey(this, key, decimals);
}

bool frmIndicatorSettings::eventFilter(QObject* watched, QEvent* event)
{
    // Focus on the indicator list prompts about unrecorded changes, and the event is not consumed.
    if (watched == CmbIndicators && event->type() == QEvent::FocusIn) {
        CmbIndicators_GotFocus();
        return false;
    }
    for (QLineEdit* box : {txtIndVal1, txtIndVal2, txtIndVal3, txtLimitLine1, txtLimitLine2}) {
        if (watched != box)
            continue;
        // Each box selects all its text on focus and filters its key presses; other events pass
        // through.
        if (event->type() == QEvent::FocusIn)
            MiscFunctions::SelectAllText(box);
        else if (event->type() == QEvent::KeyPress)
            return filterKey(box, static_cast<QKeyEvent*>(event));
        return false;
    }
    // A press on a swatch picks that colour and is consumed there.
    if (event->type() == QEvent::MouseButtonPress)
        for (std::size_t k = 0; k < Picture1.size(); ++k)
            if (watched == Picture1[k]) {
                Picture1_Click(int(k));
                return true;
            }
    return QDialog::eventFilter(watched, event);
}
