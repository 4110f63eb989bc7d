/*
 * Runs a floating, always-on-top tool window where the user applies, creates, edits, deletes and
 * saves named presets of indicator settings. The constructor builds every child widget, then
 * Form_Load sizes the compact window, places it, fills the indicator combo and loads the presets
 * into the shared table. m_PresetCount bounds every place that the preset buttons, the grid and
 * the edit commands touch. Places are numbered from 1, and grid row 0 holds the headings, so grid
 * row i shows preset i. A click on the New/Edit/Delete/Save picture is mapped by its x position
 * through the event filter. Change Values runs a modal frmIndicatorSettings over the shared
 * settings array and copies the result into the preset; any change sets m_ChangesPending, and
 * closing the window asks about it.
 */
#include <indicatorsettings/frmMyIndicators.h>

#include <indicatorsettings/IndicatorList.h>
#include <indicatorsettings/frmIndicatorSettings.h>

#include <common/MainWindowLink.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>

#include <platform/msgbox.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>

using namespace IndicatorSettings;

namespace {

// One heading row plus the preset rows; FillPresetGrid writes a preset into grid row i for each
// place i up to m_PresetCount.
constexpr int kGridRows = 16;
// Widths are in twips; buildControls converts each through px and sums the results to get the
// grid's width.
constexpr std::array<int, 7> kColumnWidths{900, 1000, 2000, 500, 500, 500, 500}; // twips
constexpr std::array<const char*, 7> kGridHeadings{"Buttons", "My Name", "Base Indicator", "Val 1", "Val 2", "Val 3",
                                                  "Val 4"};
// The strip's cells are New, Edit, Delete and Save in that order, each kButtonBarCellWidth pixels
// wide; picButtonBar_MouseDown maps a click to cell 1 to 4.
constexpr int kButtonBarCells = 4;
constexpr int kButtonBarHeight = 24;
// btnSetup_Click compares m_formWidth, which is kept in twips, against this value to tell whether
// the window is currently expanded.
constexpr int kExpandedThreshold = 2000; // twips
// Converted to pixels at compile time by integer division; showEditPanel moves the panel back here
// each time it opens.
constexpr QPoint kEditPanelPlace{1785 / platform::kTwipsPerPixel, 1485 / platform::kTwipsPerPixel};

constexpr const char* kMultipleAverageMessage =
    "The MMA is a fixed value indicator and is only avaliable on the main tool bar.";

// Rounds to the nearest pixel instead of truncating, so the column widths and the summed grid
// width use the same rounding.
int px(int twips)
{
    return int(std::lround(platform::pixelsFromTwips(twips)));
}

std::string trimmed(const QString& text)
{
    return platform::text::trim(text.toStdString());
}

} // namespace

// The window keeps references to the preset table and the settings array, so both must outlive it.
// Form_Load runs after buildControls because it fills the combo and the grid that buildControls
// creates.
frmMyIndicators::frmMyIndicators(MyIndicatorPresetTable& presets, IndicatorSettingsArray& settings, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_presets(presets), m_settings(settings)
{
    buildControls();
    Form_Load();
}

void frmMyIndicators::buildControls()
{
    setWindowTitle(kMyIndicatorsCaption);
    setMouseTracking(true);

    // BtnMyInd is indexed from 1 so that button n is preset place n. The buttons are stacked 255
    // twips apart from a top of 120 twips.
    for (int n = 1; n <= kPresetPlaces; ++n) {
        auto* button = new QPushButton(this);
        button->setGeometry(px(105), px(120 + (n - 1) * 255), px(1100), px(255));
        BtnMyInd[std::size_t(n)] = button;
        // n is captured by value, so each button reports its own place.
        connect(button, &QPushButton::clicked, this, [this, n] { BtnMyInd_Click(n); });
    }
    btnSetup = new QPushButton("Settings >>", this);
    btnSetup->setGeometry(px(105), px(4110), px(1095), px(330));
    connect(btnSetup, &QPushButton::clicked, this, [this] { btnSetup_Click(); });

    const int areaLeft = px(1500);
    Label2 = new QLabel("My Indicator Settings", this);
    QFont title = Label2->font();
    title.setBold(true);
    Label2->setFont(title);
    Label2->setGeometry(areaLeft, 6, 240, 20);
    btnCancel2 = new QPushButton("X", this);
    btnCancel2->setToolTip("Close");
    // The close button sits 30 pixels in from 7475 twips, the right edge of the settings area.
    btnCancel2->setGeometry(px(7475) - 30, 4, 24, 22);
    connect(btnCancel2, &QPushButton::clicked, this, [this] { btnCancel2_Click(); });

    const QStringList cells{"New", "Edit", "Delete", "Save"};
    const int barWidth = kButtonBarCellWidth * kButtonBarCells;
    picButtonBar = new QLabel(this);
    picButtonBar->setObjectName("picButtonBar");
    picButtonBar->setGeometry(areaLeft, 30, barWidth, kButtonBarHeight);
    picButtonBar->setPixmap(ToolBarFunctions::DrawButtonStripPicture(cells, kButtonBarCellWidth, kButtonBarHeight, false));
    picButtonBar->setMouseTracking(true);
    picButtonBar->installEventFilter(this);
    // picMouseOver holds the highlighted drawing of the same strip, because its last argument is
    // true. It covers the same rectangle and starts hidden.
    picMouseOver = new QLabel(this);
    picMouseOver->setObjectName("picMouseOver");
    picMouseOver->setGeometry(areaLeft, 30, barWidth, kButtonBarHeight);
    picMouseOver->setPixmap(ToolBarFunctions::DrawButtonStripPicture(cells, kButtonBarCellWidth, kButtonBarHeight, true));
    picMouseOver->hide();
    picSelected = new QLabel(this);
    picSelected->setObjectName("picSelected");
    picSelected->hide();
    labSaveMsg = new QLabel("Changes Saved", this);
    labSaveMsg->setGeometry(areaLeft + barWidth + 8, 34, 100, 18);
    labSaveMsg->hide();

    grdButtonAssign = new QTableWidget(kGridRows, int(kColumnWidths.size()), this);
    grdButtonAssign->horizontalHeader()->hide();
    grdButtonAssign->verticalHeader()->hide();
    // Cells are never edited in place. A double-click opens the edit panel, and single-row
    // selection gives currentGridRow the preset to act on.
    grdButtonAssign->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdButtonAssign->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdButtonAssign->setSelectionMode(QAbstractItemView::SingleSelection);
    grdButtonAssign->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdButtonAssign->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The narrow value columns fit their headings in a small face.
    QFont gridFont = grdButtonAssign->font();
    gridFont.setPointSizeF(7.5);
    grdButtonAssign->setFont(gridFont);
    grdButtonAssign->setTextElideMode(Qt::ElideNone);
    grdButtonAssign->setMouseTracking(true);
    grdButtonAssign->viewport()->setMouseTracking(true);
    // Mouse moves over the grid's viewport reach eventFilter, which clears the strip highlight.
    grdButtonAssign->viewport()->installEventFilter(this);
    int gridWidth = 0;
    for (std::size_t c = 0; c < kColumnWidths.size(); ++c) {
        grdButtonAssign->setColumnWidth(int(c), px(kColumnWidths[c]));
        gridWidth += px(kColumnWidths[c]);
    }
    for (int r = 0; r < kGridRows; ++r)
        grdButtonAssign->setRowHeight(r, 16);
    // The extra 2 pixels allow for the frame; the height covers 16 rows of 16 pixels each.
    grdButtonAssign->setGeometry(areaLeft, 60, gridWidth + 2, kGridRows * 16 + 2);
    connect(grdButtonAssign, &QTableWidget::cellDoubleClicked, this, [this] { grdButtonAssign_DblClick(); });

    picEditButtons = new QFrame(this);
    picEditButtons->setFrameShape(QFrame::Panel);
    picEditButtons->setFrameShadow(QFrame::Raised);
    picEditButtons->setAutoFillBackground(true);
    picEditButtons->setGeometry(QRect(kEditPanelPlace, QSize(244, 136)));
    // The filter makes the edit panel draggable by its own background.
    picEditButtons->installEventFilter(this);
    Label1[0] = new QLabel("My Name", picEditButtons);
    Label1[0]->setGeometry(10, 12, 120, 20);
    txtMyName = new QLineEdit(picEditButtons);
    txtMyName->setGeometry(130, 10, 104, 22);
    Label1[1] = new QLabel("Base My Indicator On", picEditButtons);
    Label1[1]->setGeometry(10, 40, 224, 20);
    CmbIndicators = new QComboBox(picEditButtons);
    CmbIndicators->setGeometry(10, 60, 224, 24);
    CmbIndicators->setMaxVisibleItems(20);
    btnEdit = new QPushButton("Change Values", picEditButtons);
    btnEdit->setGeometry(10, 98, 120, 28);
    btnCloseEdit = new QPushButton("Close", picEditButtons);
    btnCloseEdit->setGeometry(140, 98, 94, 28);
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEdit_Click(); });
    connect(btnCloseEdit, &QPushButton::clicked, this, [this] { btnCloseEdit_Click(); });
    picEditButtons->hide();

    // This in-window message panel is used by ShowPanelMessage, which centres it each time it is
    // shown.
    picMsgBox = new QFrame(this);
    picMsgBox->setFrameShape(QFrame::Panel);
    picMsgBox->setFrameShadow(QFrame::Raised);
    picMsgBox->setAutoFillBackground(true);
    picMsgBox->resize(270, 116);
    labmsgboxtitle = new QLabel(picMsgBox);
    labmsgboxtitle->setFont(title);
    labmsgboxtitle->setGeometry(10, 8, 250, 20);
    labMsgBoxDesc = new QLabel(picMsgBox);
    labMsgBoxDesc->setWordWrap(true);
    labMsgBoxDesc->setGeometry(10, 32, 250, 44);
    btnMsgBoxOK = new QPushButton("&OK", picMsgBox);
    btnMsgBoxOK->setGeometry(95, 80, 80, 26);
    connect(btnMsgBoxOK, &QPushButton::clicked, this, [this] { btnMsgBoxOK_Click(); });
    picMsgBox->hide();
}

// The size is kept in twips in m_formWidth and m_formHeight, so the expanded test and callers that
// change only the width can reuse the current height. setFixedSize stops the user from resizing
// the window.
void frmMyIndicators::setFormSize(int widthTwips, int heightTwips)
{
    m_formWidth = widthTwips;
    m_formHeight = heightTwips;
    setFixedSize(px(widthTwips), px(heightTwips));
}

void frmMyIndicators::Form_Load()
{
    setFormSize(kMyIndicatorsCompactWidth, kMyIndicatorsCompactHeight);
    m_HighlightedButtonX = -1;
    m_dragging = false;

    // ToolBarFunctions fills in left and top through its reference parameters before the window is
    // moved there.
    int32_t left = 0;
    int32_t top = 0;
    ToolBarFunctions::GetFloatWindowPosition(left, top);
    move(left, top);

    FillIndicatorCombo(*CmbIndicators);
    CmbIndicators->setCurrentIndex(0);

    // A load problem is reported but not fatal: the count in the report is still used, so any
    // presets that did load are listed.
    const PresetLoadReport report = LoadPresets(m_presets, m_settings, programState().ProgramFolder);
    if (!report.message.empty()) {
        platform::Beep();
        platform::MsgBox(report.message, platform::MB_Critical, kPresetLoadTitle);
    }
    m_PresetCount = report.presetCount;
    FillPresetGrid();
}

QString frmMyIndicators::gridText(int row, int column) const
{
    const QTableWidgetItem* item = grdButtonAssign->item(row, column);
    // Returns an empty string when the cell has no item, for example after clearContents.
    return item ? item->text() : QString();
}

// Column 0 of each preset row carries the preset's base indicator id under Qt::UserRole; 0 means
// no item or no stored id.
int frmMyIndicators::gridRowData(int row) const
{
    const QTableWidgetItem* item = grdButtonAssign->item(row, 0);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

// No selection (-1) and the heading row (0) both map to row 1. Callers still compare the result
// with m_PresetCount, so with no presets the row is rejected.
int frmMyIndicators::currentGridRow() const
{
    const int row = grdButtonAssign->currentRow();
    return row < 1 ? 1 : row;
}

// Rebuilds every cell on each call. The heading row and the button column get the button colour,
// and heading items are enabled but not selectable. Text columns 0 to 2 are left-aligned and value
// columns are right-aligned. Only places 1 to m_PresetCount are written, and each one's My Name
// (column 1) becomes its button caption. Buttons past the count keep their old captions, so
// DeletePreset blanks the freed one itself.
void frmMyIndicators::FillPresetGrid()
{
    grdButtonAssign->clearContents();
    const QColor fixedColour = palette().color(QPalette::Button);
    for (int r = 0; r < kGridRows; ++r)
        for (int c = 0; c < int(kColumnWidths.size()); ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignVCenter | (c <= 2 ? Qt::AlignLeft : Qt::AlignRight));
            if (r == 0 || c == 0) {
                item->setBackground(fixedColour);
                if (r == 0)
                    item->setFlags(Qt::ItemIsEnabled);
            }
            grdButtonAssign->setItem(r, c, item);
        }
    for (int c = 0; c < int(kGridHeadings.size()); ++c)
        grdButtonAssign->item(0, c)->setText(kGridHeadings[std::size_t(c)]);

    for (int i = 1; i <= m_PresetCount; ++i) {
        const auto row = PresetGridRow(m_presets[i]);
        for (int c = 0; c < int(row.size()); ++c)
            grdButtonAssign->item(i, c)->setText(QString::fromStdString(row[std::size_t(c)]));
        grdButtonAssign->item(i, 0)->setData(Qt::UserRole, int(m_presets[i].BaseIndicatorId));
        BtnMyInd[std::size_t(i)]->setText(QString::fromStdString(row[1]));
    }
}

void frmMyIndicators::BtnMyInd_Click(int n)
{
    // Places beyond the count are neither shown nor reachable.
    if (n > m_PresetCount)
        return;
    // The main window's indicator-menu callback is passed through so that ApplyPreset can act on
    // the chart.
    ApplyPreset(m_presets, n, m_settings, mainWindowLink().CallIndicatorMenu);
}

// The window's current width decides the direction of the toggle; the caption's arrows show which
// way the next click goes.
void frmMyIndicators::btnSetup_Click()
{
    if (m_formWidth >= kExpandedThreshold) {
        setFormSize(kMyIndicatorsCompactWidth, kMyIndicatorsCompactHeight);
        btnSetup->setText("Settings >>");
    } else {
        setFormSize(kMyIndicatorsExpandedWidth, kMyIndicatorsExpandedHeight);
        btnSetup->setText("<< Settings");
    }
}

void frmMyIndicators::picButtonBar_MouseDown(float x)
{
    // floor(x / width) + 1 gives the 1-based cell. For example, x = 2.5 cell widths gives 2 + 1 =
    // 3, which is Delete. A negative x gives 0, which is rejected. New works with no presets; the
    // other commands only beep when there are none.
    const int button = int(std::floor(x / kButtonBarCellWidth)) + 1;
    if (button < 1 || button > kButtonBarCells)
        return;
    if (button == 1) {
        NewPreset();
        return;
    }
    if (m_PresetCount == 0) {
        platform::Beep();
        return;
    }
    if (button == 2)
        EditPreset();
    else if (button == 3)
        DeletePreset();
    else
        SavePresetsWithNotice();
}

void frmMyIndicators::picButtonBar_MouseMove(float x)
{
    // m_HighlightedButtonX is the highlight state that this call shares with RestoreButtonBar in
    // Form_MouseMove.
    ToolBarFunctions::HighlightButtonBar(this, x, kButtonBarCellWidth, kButtonBarCells, m_HighlightedButtonX);
}

void frmMyIndicators::Form_MouseMove()
{
    ToolBarFunctions::RestoreButtonBar(this, m_HighlightedButtonX);
}

void frmMyIndicators::grdButtonAssign_DblClick()
{
    EditPreset();
}

void frmMyIndicators::showEditPanel()
{
    // The panel goes back to its home place because a drag may have moved it the last time it was
    // open.
    picEditButtons->move(kEditPanelPlace);
    picEditButtons->raise();
    picEditButtons->show();
}

void frmMyIndicators::NewPreset()
{
    // The new preset gets no place yet; btnEdit_Click assigns place m_PresetCount + 1 only when
    // Change Values is pressed.
    m_AddingPreset = true;
    CmbIndicators->setCurrentIndex(0);
    txtMyName->clear();
    showEditPanel();
}

void frmMyIndicators::EditPreset()
{
    const int r = currentGridRow();
    if (r > m_PresetCount)
        return;
    m_SelectedPreset = r;
    m_AddingPreset = false;
    txtMyName->setText(gridText(r, 1));
    // If the stored id is 0 or is not among the combo's item data, the first entry is selected
    // instead.
    const int found = CmbIndicators->findData(gridRowData(r));
    CmbIndicators->setCurrentIndex(gridRowData(r) == 0 || found < 0 ? 0 : found);
    showEditPanel();
}

void frmMyIndicators::DeletePreset()
{
    m_SelectedPreset = currentGridRow();
    if (m_SelectedPreset > m_PresetCount)
        return;
    platform::Beep();
    // The window is narrowed during the question and set back to expanded width afterwards,
    // whatever the answer; the height is kept both times.
    setFormSize(kMyIndicatorsCompactWidth, m_formHeight);
    const int answer = platform::MsgBox("About to delete button " + m_presets[m_SelectedPreset].trimmedMyName()
                                            + ". CONTINUE?",
                                        platform::MB_YesNo | platform::MB_Question, "Delete Button");
    setFormSize(kMyIndicatorsExpandedWidth, m_formHeight);
    if (answer != platform::IDYES)
        return;
    // The old count is saved before the delete shrinks it, so the caption of the button that no
    // longer has a preset can be blanked.
    const int lastPlace = m_PresetCount;
    m_PresetCount = IndicatorSettings::DeletePreset(m_presets, m_PresetCount, m_SelectedPreset);
    m_ChangesPending = true;
    BtnMyInd[std::size_t(lastPlace)]->setText({});
    FillPresetGrid();
}

bool frmMyIndicators::savePresets()
{
    // On failure m_ChangesPending stays set, so closing the window asks about saving again.
    if (!SavePresets(m_presets, programState().ProgramFolder)) {
        platform::MsgBox(kPresetSaveFailedMessage, platform::MB_Critical, kPresetLoadTitle);
        return false;
    }
    m_ChangesPending = false;
    return true;
}

void frmMyIndicators::SavePresetsWithNotice()
{
    // The notice is hidden first, so a failed save never leaves an earlier "Changes Saved"
    // visible.
    labSaveMsg->hide();
    if (savePresets())
        labSaveMsg->show();
}

void frmMyIndicators::btnEdit_Click()
{
    // The combo items carry indicator ids as their data, and the chosen id becomes the preset's
    // base indicator.
    const int id = CmbIndicators->currentData().toInt();
    if (id == kMultipleMovingAverageId) {
        platform::MsgBox(kMultipleAverageMessage, platform::MB_Critical, "Change Values");
        return;
    }
    // A blank or all-space name is refused, and the edit panel stays open under the message.
    if (trimmed(txtMyName->text()).empty()) {
        platform::Beep();
        ShowPanelMessage(1);
        return;
    }
    if (m_AddingPreset) {
        // A new preset takes the place after the last one in use. If that is past kPresetPlaces,
        // the panel closes and the limit message is shown instead.
        m_SelectedPreset = m_PresetCount + 1;
        if (m_SelectedPreset > kPresetPlaces) {
            picEditButtons->hide();
            ShowPanelMessage(2);
            return;
        }
        // The new place starts as a copy of the indicator's own records.
        TakePresetSettings(m_presets[m_SelectedPreset], id, m_settings);
    } else {
        // When editing, the grid's current row is read again rather than relying on the value
        // EditPreset stored.
        m_SelectedPreset = currentGridRow();
    }
    // A changed preset must be one of the places in use.
    if (m_SelectedPreset < 1 || m_SelectedPreset > kPresetPlaces
        || (!m_AddingPreset && m_SelectedPreset > m_PresetCount))
        return;

    MyIndicatorPreset& preset = m_presets[m_SelectedPreset];
    int answer = -1;
    {
        // The indicator's own settings are put back whatever the window did.
        SettingsArrayGuard keep(m_settings);
        // A preset's values mean something only for its own indicator: with
        // another base indicator the window starts from that indicator's
        // own records.
        if (!m_AddingPreset && preset.BaseIndicatorId == id)
            LendPresetSettings(preset, id, m_settings);
        // The window edits m_settings in preset mode. A negative formCallMode is treated as
        // cancelled and leaves the preset unchanged. The accepted values are copied out before the
        // guard's scope ends and restores the array. The count grows only on an accepted add, so a
        // cancelled add leaves its seeded place beyond the count.
        frmIndicatorSettings window(id, kPresetMode, m_settings, this);
        window.exec();
        answer = window.formCallMode();
        if (answer >= 0) {
            TakePresetSettings(preset, id, m_settings);
            preset.ButtonNumber = int16_t(m_SelectedPreset);
            preset.setMyName(trimmed(txtMyName->text()));
            preset.setBaseIndicatorName(trimmed(CmbIndicators->currentText()));
            preset.BaseIndicatorId = int16_t(id);
            if (m_AddingPreset)
                ++m_PresetCount;
        }
    }
    // The panel closes and the changes are marked pending after both an accepted and a cancelled
    // window.
    picEditButtons->hide();
    m_AddingPreset = false;
    m_ChangesPending = true;
    FillPresetGrid();
}

void frmMyIndicators::btnCloseEdit_Click()
{
    picEditButtons->hide();
    m_AddingPreset = false;
}

// findChildren is recursive, so this also covers the buttons inside the edit and message panels.
// ShowPanelMessage re-enables OK straight afterwards.
void frmMyIndicators::setCommandsEnabled(bool enabled)
{
    picButtonBar->setEnabled(enabled);
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setEnabled(enabled);
}

// Code 1 is a missing name and code 2 is the place limit; any other code shows the panel with
// whatever text it last held. The method blocks in a local event loop until OK or closeEvent quits
// it. The QPointer check skips every member access if the window was destroyed meanwhile. The
// acknowledgement flag is reset for the next message.
void frmMyIndicators::ShowPanelMessage(int code)
{
    picMsgBox->move((width() - picMsgBox->width()) / 2, (height() - picMsgBox->height()) / 2);
    picMsgBox->raise();
    picMsgBox->show();
    setCommandsEnabled(false);
    btnMsgBoxOK->setEnabled(true);
    if (code == 1) {
        labmsgboxtitle->setText("Missing Name");
        labMsgBoxDesc->setText("A name must be entered for the indicator");
    } else if (code == 2) {
        platform::Beep();
        labmsgboxtitle->setText("Button Limit");
        labMsgBoxDesc->setText(QString("The Maximum of %1 My Indicator buttons has been exceeded.").arg(kPresetPlaces));
    }

    // The other windows stay usable while the panel waits for its OK.
    const QPointer<frmMyIndicators> alive(this);
    QEventLoop loop;
    m_messageLoop = &loop;
    if (!m_MessageAcknowledged)
        loop.exec();
    if (!alive)
        return;
    m_messageLoop = nullptr;
    m_MessageAcknowledged = false;
    setCommandsEnabled(true);
    picMsgBox->hide();
}

void frmMyIndicators::btnMsgBoxOK_Click()
{
    // The flag also covers an OK that arrives when no loop is running, so ShowPanelMessage then
    // skips its wait.
    m_MessageAcknowledged = true;
    if (m_messageLoop)
        m_messageLoop->quit();
}

void frmMyIndicators::btnCancel2_Click()
{
    close();
}

void frmMyIndicators::Form_Unload()
{
    // The window is narrowed while the question is asked. The pending flag is cleared whatever the
    // answer is and whether or not the save succeeds.
    if (m_ChangesPending) {
        setFormSize(kMyIndicatorsCompactWidth, m_formHeight);
        platform::Beep();
        if (platform::MsgBox("Save changes before exit.", platform::MB_YesNo | platform::MB_Question, "Save Changes")
            == platform::IDYES)
            savePresets();
    }
    m_ChangesPending = false;
    // The frame's top-left, which includes the title bar, is stored in program state as the
    // floating window's place.
    const QPoint place = frameGeometry().topLeft();
    programState().FloatAutoPlayLeft = place.x();
    programState().FloatAutoPlayTop = place.y();
}

// The panel's loop is quit first so that ShowPanelMessage can return. The close is always
// accepted.
void frmMyIndicators::closeEvent(QCloseEvent* event)
{
    // A panel message still waiting ends with the window.
    if (m_messageLoop)
        m_messageLoop->quit();
    Form_Unload();
    event->accept();
}

void frmMyIndicators::mouseMoveEvent(QMouseEvent* event)
{
    // Moving over the form's own background clears the strip highlight.
    Form_MouseMove();
    QWidget::mouseMoveEvent(event);
}

// Presses on the button strip are consumed; moves on it pass through after updating the highlight.
// For the edit panel, a press records the grab point and each move shifts the panel by the offset
// from that point. For example, a press at (20,10) followed by a move to (25,14) moves the panel
// by (5,4). All three panel mouse events are consumed.
bool frmMyIndicators::eventFilter(QObject* watched, QEvent* event)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == picButtonBar) {
        if (event->type() == QEvent::MouseButtonPress) {
            picButtonBar_MouseDown(float(mouse->position().x()));
            return true;
        }
        if (event->type() == QEvent::MouseMove)
            picButtonBar_MouseMove(float(mouse->position().x()));
    } else if (watched == grdButtonAssign->viewport() && event->type() == QEvent::MouseMove) {
        Form_MouseMove();
    } else if (watched == picEditButtons) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (!m_dragging) {
                m_dragging = true;
                m_dragStart = mouse->position().toPoint();
            }
            return true;
        case QEvent::MouseMove:
            if (m_dragging)
                picEditButtons->move(picEditButtons->pos() + mouse->position().toPoint() - m_dragStart);
            return true;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
