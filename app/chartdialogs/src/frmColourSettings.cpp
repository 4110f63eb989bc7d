/*
 * Lets the user pick a colour for each chart element listed by Elements(). Picks are written
 * straight into the colour table of a SettingsStore. Choosing a list row shows that element's
 * stored colour in the sample, and clicking one of the swatches in a grid stores that swatch for
 * the selected element. Because edits go into the store as they are made, Cancel closes without
 * restoring earlier colours. OK copies the day-bar colours and, when asked, saves the colour table
 * to a file. Reset loads factory colours into the store and clears the selection.
 */
#include <chartdialogs/frmColourSettings.h>

#include <chartdialogs/DialogMessage.h>

#include "WindowHelpers.h"

#include <common/MiscFunctions.h>
#include <common/ProgramState.h>

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsFiles.h>
#include <indicatorsettings/SettingsStore.h>

#include <platform/qt/qtplatform.h>

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace ColourSettings {

namespace {

// Packs the channels with red in the low byte. Example: rgb(192, 64, 0) = 192 + 64 × 256 = 16576.
constexpr int32_t rgb(int red, int green, int blue)
{
    return red + green * 256 + blue * 65536;
}

} // namespace

// Each element pairs a list caption with an index into the store's Colours table. The list row
// number is the position in this array, not the entry.
const std::array<Element, kElementCount>& Elements()
{
    // The entries are not in caption order and have gaps: 30 does not appear, and 35 and 36 sit
    // among the other arrow captions.
    static constexpr std::array<Element, kElementCount> elements{{
        {"X and Y Axis", 1},
        {"Trend Lines", 2},
        {"//Trend Lines", 3},
        {"Support and Resistance", 4},
        {"Vertical Lines", 5},
        {"CandleStick Up Day", 6},
        {"CandleStick Down Day", 7},
        {"Bar Chart Default", 8},
        {"Monday Bar", 9},
        {"Tuesday Bar", 10},
        {"Wednesday Bar", 11},
        {"Thursday Bar", 12},
        {"Friday Bar", 13},
        {"Saturday Bar", 14},
        {"Text", 15},
        {"Channel Chart High", 16},
        {"Channel Chart Close", 17},
        {"Channel Chart Low", 18},
        {"Line Chart", 19},
        {"Trend Analysis - Horizontal", 20},
        {"Trend Analysis - Vertical", 21},
        {"Time Analysis Lines", 22},
        {"Volume Analysis Lines", 23},
        {"Davas Box Colour", 24},
        {"Arrow Colour - Enter Long", 25},
        {"Arrow Colour - Exit Long", 26},
        {"Arrow Colour - Enter Short", 35},
        {"Arrow Colour - Exit Short", 36},
        {"Arrow Colour - Up", 27},
        {"Arrow Colour - Down", 28},
        {"Overlay Chart Colour", 29},
        {"Measured Move Lines", 31},
        {"Retracement Lines", 32},
        {"Time Span Lines", 33},
        {"Elliot Wave Filter", 34},
        {"Fibonacci Fan Lines", 37},
        {"Fibonacci Arc Lines", 38},
        {"Rounding Arc Lines", 39},
        {"Time Posts", 40},
        {"Time Posts Bands", 41},
        {"Screen Label - Mouse Date", 42},
        {"Screen Label - Mouse Price", 43},
        {"Screen Label - Record Number", 44},
        {"Screen Label - Last Price Info", 45},
        {"Gann Fan Lines", 46},
        {"Andrews Pitch Fork", 47},
    }};
    return elements;
}

const std::array<int32_t, kSwatchCount>& Swatches()
{
    // The index of a colour here is the index passed to Picture1_Click.
    static constexpr std::array<int32_t, kSwatchCount> swatches{
        rgb(0, 0, 0),     rgb(192, 192, 192), rgb(255, 0, 255), rgb(255, 0, 0),  rgb(255, 255, 0), rgb(0, 255, 0),
        rgb(0, 255, 255), rgb(0, 0, 255),     rgb(192, 64, 0),  rgb(128, 128, 128), rgb(128, 0, 128), rgb(128, 0, 0),
        rgb(128, 128, 0), rgb(0, 128, 0),     rgb(0, 128, 128), rgb(0, 0, 128)};
    return swatches;
}

} // namespace ColourSettings

using namespace ColourSettings;

namespace {

// A QLabel paints its palette's Window colour only when auto-fill is on, so the flag is set before
// the colour is applied.
void paintSwatch(QLabel* box, int32_t colour)
{
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, platform::qt::colourFromRgb(static_cast<uint32_t>(colour)));
    box->setPalette(palette);
}

} // namespace

// Delegates to the main constructor with the store returned by settingsStore().
frmColourSettings::frmColourSettings(QWidget* parent) : frmColourSettings(settingsStore(), parent) {}

frmColourSettings::frmColourSettings(SettingsStore& store, QWidget* parent) : QDialog(parent), m_store(store)
{
    ChartDialogs::Internal::SetUpDialog(this, "Colour Settings",
                                        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("System Colours", this), 0, 0);
    lstSystemColours = new QListWidget(this);
    lstSystemColours->setMinimumSize(220, 300);
    layout->addWidget(lstSystemColours, 1, 0, 3, 1);

    layout->addWidget(new QLabel("Sample Colours", this), 0, 1);
    picSampleColour = new QLabel(this);
    picSampleColour->setFixedSize(96, 40);
    picSampleColour->setFrameShape(QFrame::Box);
    layout->addWidget(picSampleColour, 1, 1, Qt::AlignTop);

    auto* swatches = new QWidget(this);
    auto* swatchLayout = new QGridLayout(swatches);
    swatchLayout->addWidget(new QLabel("Colours Available", swatches), 0, 0, 1, 2);
    // Swatches fill eight rows per column; for example, index 9 lands on grid row 2 of column 1.
    for (int i = 0; i < kSwatchCount; ++i) {
        auto* swatch = new QLabel(swatches);
        swatch->setFixedSize(40, 20);
        swatch->setFrameShape(QFrame::Box);
        paintSwatch(swatch, Swatches()[static_cast<std::size_t>(i)]);
        // Clicks on a swatch reach Picture1_Click through eventFilter, which matches the label
        // against Picture1.
        swatch->installEventFilter(this);
        swatchLayout->addWidget(swatch, 1 + i % 8, i / 8);
        Picture1[static_cast<std::size_t>(i)] = swatch;
    }
    layout->addWidget(swatches, 2, 1);

    chkSaveChanges = new QCheckBox("Set new values as the default", this);
    layout->addWidget(chkSaveChanges, 4, 0, 1, 2);
    btnRecordChanges = new QPushButton("&Reset to Factory Colours", this);
    layout->addWidget(btnRecordChanges, 5, 0);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton("OK", this);
    btnCancel = new QPushButton("Cancel", this);
    // All three buttons lose auto-default; only OK and Cancel go into the horizontal row beside
    // the reset button.
    for (QPushButton* button : {btnRecordChanges, btnOK, btnCancel}) {
        button->setAutoDefault(false);
        if (button != btnRecordChanges)
            buttons->addWidget(button);
    }
    layout->addLayout(buttons, 5, 1);

    connect(lstSystemColours, &QListWidget::currentRowChanged, this, [this] { lstSystemColours_Click(); });
    connect(btnRecordChanges, &QPushButton::clicked, this, [this] { btnRecordChanges_Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    MiscFunctions::EscapeClicks(btnCancel);

    ChartDialogs::Internal::CentreOnMainWindow(this);
    // The sample starts white until a list row is chosen.
    showSample(0xFFFFFF);
    fillList();
}

void frmColourSettings::fillList()
{
    lstSystemColours->clear();
    for (const Element& element : Elements())
        lstSystemColours->addItem(element.text);
    // Row -1 leaves no element selected, so swatch clicks do nothing until the user picks one.
    lstSystemColours->setCurrentRow(-1);
}

void frmColourSettings::showSample(int32_t colour)
{
    m_sample = colour;
    paintSwatch(picSampleColour, colour);
}

void frmColourSettings::lstSystemColours_Click()
{
    const int row = lstSystemColours->currentRow();
    // The guard covers the -1 row that fillList and clear() produce.
    if (row >= 0 && row < kElementCount)
        showSample(m_store.Colours[Elements()[static_cast<std::size_t>(row)].entry]);
}

void frmColourSettings::Picture1_Click(int index)
{
    const int row = lstSystemColours->currentRow();
    // Returns without a change when no element is selected or the index is outside the swatch
    // table.
    if (row < 0 || row >= kElementCount || index < 0 || index >= kSwatchCount)
        return;
    const int32_t colour = Swatches()[static_cast<std::size_t>(index)];
    // The row is turned into its table entry through Elements(); the row itself is not used as the
    // entry.
    m_store.Colours[Elements()[static_cast<std::size_t>(row)].entry] = colour;
    showSample(colour);
}

void frmColourSettings::btnRecordChanges_Click()
{
    // This overwrites the store's colours immediately, before OK or Cancel.
    FactorySettings::DefaultColourSettings(m_store);
    lstSystemColours->clear();
    showSample(0xFFFFFF);
    ChartDialogs::Internal::CentreOnMainWindow(this);
    // Refilling the list resets the selection to none, matching the white sample set above.
    fillList();
}

void frmColourSettings::btnOK_Click()
{
    // The day-bar colours are copied from the colour table whether or not the table is saved.
    IndicatorSettings::CopyDayBarColours(m_store.Colours, m_store.DayBarColours);
    // When saving fails the error is shown and the dialog stays open; without the check box it
    // always accepts.
    if (chkSaveChanges->isChecked() &&
        !IndicatorSettings::SaveColourSettings(m_store.Colours, programState().ProgramFolder)) {
        ChartDialogs::ShowError({"The colour settings could not be saved in \"" +
                                     std::string(IndicatorSettings::kColourSettingsFileName) + "\".",
                                 "File Error"});
        return;
    }
    accept();
}

void frmColourSettings::btnCancel_Click()
{
    reject();
}

bool frmColourSettings::eventFilter(QObject* watched, QEvent* event)
{
    // A press on a swatch is matched to its index. The event is not consumed and still passes to
    // QDialog.
    if (event->type() == QEvent::MouseButtonPress)
        for (int i = 0; i < kSwatchCount; ++i)
            if (watched == Picture1[static_cast<std::size_t>(i)])
                Picture1_Click(i);
    return QDialog::eventFilter(watched, event);
}
