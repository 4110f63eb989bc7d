/*
 * Runs a small tool dialog that edits the price, volume and free-space scale in a
 * ChartScaleRequest. The dialog holds the request by reference and writes results straight back
 * into it. The constructor fills the boxes from the request. OK screens the text, checks the
 * figures with ChartScale::CheckScale and copies them back before accepting. Reset and Cancel
 * instead leave prices that CheckScale would refuse. Prices are kept in the request at 100 times
 * the shown figure. The event filter selects a box's text on focus and screens keystrokes.
 */
#include <chartdialogs/frmChangeScale.h>

#include "WindowHelpers.h"

#include <common/MiscFunctions.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ChartScale {

// Checks run in a fixed order and the first failure becomes the returned message; nullopt means
// every figure passed. The check also changes its argument: a negative minimum volume is clamped
// to 0 before the volume order is tested.
std::optional<Message> CheckScale(ScaleValues& v)
{
    if (v.maxPrice <= 0 || v.minPrice <= 0)
        return Message{"The prices must be greater than zero.", "Price Error"};
    if (v.maxPrice <= v.minPrice)
        return Message{"The maximum price must be greater than the minimum price.", "Price Error"};
    if (v.maxVolume <= 0)
        return Message{"The maximum volume must be greater than zero.", "Volume Error"};
    // Example: minVolume -5 becomes 0, so maxVolume 10 then passes the next check.
    if (v.minVolume < 0)
        v.minVolume = 0;
    if (v.maxVolume <= v.minVolume)
        return Message{"The maximum volume must be greater than the minimum volume.", "Volume Error"};
    // Both ends are allowed, so 0 and 100 pass.
    if (v.freeSpace < 0 || v.freeSpace > 100)
        return Message{"The free space must be between 0 and 100.", "Free Space Error"};
    return std::nullopt;
}

} // namespace ChartScale

using MiscFunctions::CheckedBoxNumber;

namespace {

// Formats through the platform number formatter with the given pattern and converts the result to
// a QString.
QString shown(double value, const char* pattern)
{
    return QString::fromStdString(platform::formatNumber(value, pattern));
}

} // namespace

frmChangeScale::frmChangeScale(ChartScaleRequest& request, QWidget* parent) : QDialog(parent), m_request(request)
{
    ChartDialogs::Internal::SetUpDialog(this, "Change Scale", Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* layout = new QGridLayout(this);
    layout->addWidget(ChartDialogs::Internal::TitleLabel("Change Scale", this), 0, 0, 1, 2);
    int row = 1;
    // Each call adds a caption and a right-aligned box on the next grid row, then advances the
    // shared row counter. It returns both widgets so callers can keep the label when they need it.
    auto box = [&](const char* caption) {
        auto* label = new QLabel(caption, this);
        auto* text = new QLineEdit(this);
        text->setAlignment(Qt::AlignRight);
        text->setFixedWidth(80);
        // Routes the box's focus and key events through eventFilter below.
        text->installEventFilter(this);
        // A refused figure is named by its caption.
        label->setBuddy(text);
        layout->addWidget(label, row, 0);
        layout->addWidget(text, row++, 1);
        return std::pair{label, text};
    };
    TxtMaxPrice = box("Maximum Price").second;
    TxtMinPrice = box("Minimum Price").second;
    TxtMaxVolume = box("Maximum Volume (1000's)").second;
    // The minimum-volume row is built but hidden. Its box is still filled from the request and
    // read back on OK, so the stored value round-trips unchanged.
    auto [minVolumeLabel, minVolume] = box("Minimum Volume");
    TxtMinVolume = minVolume;
    minVolumeLabel->hide();
    TxtMinVolume->hide();
    txtFreeSpace = box("Freespace Percentage ( 0 to 100)").second;
    txtFreeSpace->setAccessibleName("Freespace Percentage");
    btnReset = new QPushButton("&Reset Scale", this);
    layout->addWidget(btnReset, row++, 0, 1, 2);
    btnOk = new QPushButton("OK", this);
    btnCancel = new QPushButton("Cancel", this);
    layout->addWidget(btnOk, row, 0);
    layout->addWidget(btnCancel, row, 1);
    // With auto-default off, Enter in a box does not press one of these buttons.
    for (QPushButton* button : {btnReset, btnOk, btnCancel})
        button->setAutoDefault(false);
    // The box has always lain out of view; its state only passes through.
    chkUseMaxScale = new QCheckBox("Display to Maximum Scale", this);
    chkUseMaxScale->hide();
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Example: a stored MaxPrice of 1250 is shown as 12.50.
    TxtMaxPrice->setText(shown(m_request.MaxPrice / 100.0, "0.00##"));
    TxtMinPrice->setText(shown(m_request.MinPrice / 100.0, "0.00##"));
    TxtMaxVolume->setText(shown(m_request.MaxVolume, "0"));
    TxtMinVolume->setText(shown(m_request.MinVolume, "0"));
    txtFreeSpace->setText(shown(m_request.FreeSpace, "0"));
    // The hidden check box carries UseMaxScale through the dialog so OK can write it back.
    chkUseMaxScale->setChecked(m_request.UseMaxScale);

    connect(btnOk, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnReset, &QPushButton::clicked, this, [this] { btnReset_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    MiscFunctions::EscapeClicks(btnCancel);
    ChartDialogs::Internal::CentreOnMainWindow(this);
}

void frmChangeScale::btnOK_Click()
{
    // The hidden minimum-volume box is not screened here, yet it is still read below.
    if (MiscFunctions::RefuseNonNumber({TxtMaxPrice, TxtMinPrice, TxtMaxVolume, txtFreeSpace}))
        return;
    // Prices are multiplied back by 100 to match the scale the request stores.
    ChartScale::ScaleValues values{CheckedBoxNumber(TxtMaxPrice) * 100, CheckedBoxNumber(TxtMinPrice) * 100,
                                   CheckedBoxNumber(TxtMaxVolume), CheckedBoxNumber(TxtMinVolume),
                                   CheckedBoxNumber(txtFreeSpace)};
    // This is written before validation, so it is kept even when CheckScale refuses the figures.
    m_request.UseMaxScale = chkUseMaxScale->isChecked();
    if (const auto refusal = ChartScale::CheckScale(values)) {
        ChartDialogs::ShowError(*refusal);
        return;
    }
    // The request is only touched once every check has passed; a refusal leaves the other fields
    // as they were.
    m_request.MaxVolume = static_cast<float>(values.maxVolume);
    m_request.MaxPrice = static_cast<float>(values.maxPrice);
    m_request.MinPrice = static_cast<float>(values.minPrice);
    m_request.MinVolume = static_cast<float>(values.minVolume);
    m_request.FreeSpace = static_cast<float>(values.freeSpace);
    accept();
}

// Zero prices can never come from OK, because CheckScale refuses them, so the caller can tell a
// reset apart from an edited scale. FreeSpace and UseMaxScale are left unchanged.
void frmChangeScale::btnReset_Click()
{
    m_request.MaxPrice = 0;
    m_request.MinPrice = 0;
    m_request.MaxVolume = 0;
    m_request.MinVolume = 0;
    accept();
}

// A price of -1 is likewise one that OK can never store.
void frmChangeScale::btnCancel_Click()
{
    m_request.MaxPrice = -1;
    reject();
}

bool frmChangeScale::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn)
        MiscFunctions::SelectAllText(box);
    // The third argument is false only for the two volume boxes. A key the helper filters is
    // consumed by returning true.
    if (box && event->type() == QEvent::KeyPress &&
        ChartDialogs::Internal::FilterNumericKey(this, static_cast<QKeyEvent*>(event),
                                                 box != TxtMaxVolume && box != TxtMinVolume))
        return true;
    return QDialog::eventFilter(watched, event);
}
