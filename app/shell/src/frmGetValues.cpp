/*
 * Runs a modal dialog that edits one of two bar-signal setups, chosen by page: page 15 shows
 * number and colour boxes filled from BergBarSettings, and any other page shows them filled from
 * ElderBarSettings. Show keeps the page in DialogMode while the dialog is open. It returns
 * DialogValues only when the dialog reports it was accepted, which only btnPlot_Click sets. Clicks
 * on a colour box reach the dialog through its event filter, which finds the box's index and opens
 * the colour chooser. The chosen colour is kept in the box's rgb property, and DialogValues reads
 * it back after the text-box numbers.
 */
#include <shell/frmGetValues.h>

#include <common/MainWindowLink.h>
#include <common/ProgramState.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/dialogs.h>
#include <platform/numeric.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

int px(int twips)
{
    return static_cast<int>(platform::pixelsFromTwips(twips));
}

QColor qtColour(uint32_t rgb)
{
    // Colours are stored with red in the low byte, then green, then blue: 0x123456 gives red 0x56,
    // green 0x34 and blue 0x12.
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
}

QLabel* caption(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->adjustSize();
    label->move(x, y);
    return label;
}

QLineEdit* textBox(QWidget* parent, const std::string& name, const std::string& text, int x, int y)
{
    auto* box = new QLineEdit(QString::fromStdString(text), parent);
    box->setObjectName(QString::fromStdString(name));
    box->setGeometry(x, y, 34, 20);
    return box;
}

} // namespace

frmGetValues::frmGetValues(int page, QWidget* parent) : QDialog(parent), m_page(page)
{
    setObjectName("frmGetValues");
    const bool elder = page != 15;
    setWindowTitle(elder ? "Elder Impulse System" : "Jim Berg's Blue Bar Volatility");
    setFixedSize(px(3150), px(elder ? 4200 : 3800));
    auto* title = new QLabel(elder ? "Setup the Elder Impulse System" : "Settings for the Blue Bar Volatility System",
                             this);
    title->setObjectName("labTitle");
    title->setWordWrap(true);
    title->setGeometry(px(250), 4, px(2650), px(480) - 6);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(px(250), px(480), px(1950), px(elder ? 3225 : 2800));
    const auto& tools = settingsStore().Tools;
    if (elder) {
        FmeEIS = frame;
        frame->setObjectName("FmeEIS");
        caption(frame, "Elder Impulse System", 6, 4);
        caption(frame, "Moving Avg...", 6, 30);
        caption(frame, "MACD Values...........", 6, 56);
        for (std::size_t i = 0; i < txtMA.size(); ++i) {
            // The first box sits alone beside the moving-average caption; the others share one row
            // 38 pixels apart, so boxes 1, 2 and 3 land at x 6, 44 and 82.
            const int x = i == 0 ? 90 : 6 + 38 * static_cast<int>(i - 1);
            const int y = i == 0 ? 26 : 76;
            txtMA[i] = textBox(frame, "txtMA(" + std::to_string(i) + ")",
                               std::to_string(tools.ElderBarSettings[i]), x, y);
        }
        caption(frame, "Trigger Colours.......", 6, 106);
        const char* labels[] = {"Positive Signal", "Negative Signal", "Neutral Signal"};
        for (std::size_t i = 0; i < PicEIS.size(); ++i) {
            const int y = 128 + 26 * static_cast<int>(i);
            // Colour i is read from entry 4 + i of the same settings array.
            PicEIS[i] = colourBox(frame, ("PicEIS(" + std::to_string(i) + ")").c_str(),
                                  static_cast<uint32_t>(tools.ElderBarSettings[4 + i]));
            PicEIS[i]->move(6, y);
            caption(frame, labels[i], 34, y + 2);
        }
    } else {
        fmeBerg = frame;
        frame->setObjectName("fmeBerg");
        caption(frame, "Jim Berg System", 6, 4);
        const char* labels[] = {"Period", "ATR Value", "ATR Multi"};
        const char* defaults[] = {"20", "10", "2"};
        for (std::size_t i = 0; i < txtJB.size(); ++i) {
            const float value = tools.BergBarSettings[i];
            const int y = 26 + 26 * static_cast<int>(i);
            // A stored zero shows the page default instead, so an unset period appears as 20.
            txtJB[i] = textBox(frame, "txtJB(" + std::to_string(i) + ")",
                               value != 0 ? platform::generalNumber(value) : defaults[i], 6, y);
            caption(frame, labels[i], 46, y + 2);
        }
        caption(frame, "Trigger Colours.......", 6, 106);
        // A zero colour setting likewise falls back to a fixed default colour.
        const uint32_t entry = tools.BergBarSettings[3] != 0
                                   ? static_cast<uint32_t>(platform::toInt32(tools.BergBarSettings[3]))
                                   : 16711680u;
        const uint32_t exit = tools.BergBarSettings[4] != 0
                                  ? static_cast<uint32_t>(platform::toInt32(tools.BergBarSettings[4]))
                                  : 255u;
        const char* boxLabels[] = {"Entry Signal", "Exit Signal"};
        const uint32_t colours[] = {entry, exit};
        for (std::size_t i = 0; i < PicJB.size(); ++i) {
            const int y = 128 + 26 * static_cast<int>(i);
            PicJB[i] = colourBox(frame, ("PicJB(" + std::to_string(i) + ")").c_str(), colours[i]);
            PicJB[i]->move(6, y);
            caption(frame, boxLabels[i], 34, y + 2);
        }
    }

    btnPlot = new QPushButton("&OK", this);
    btnPlot->setObjectName("btnPlot");
    btnPlot->setGeometry(width() - 62, px(elder ? 2900 : 2700), 56, 24);
    btnClose = new QPushButton("Close", this);
    btnClose->setObjectName("btnClose");
    // bottom() is OK's last pixel row, so adding 1 starts directly below that button, and px(30)
    // then adds the gap.
    btnClose->setGeometry(width() - 62, btnPlot->geometry().bottom() + 1 + px(30), 56, 24);
    connect(btnPlot, &QPushButton::clicked, this, [this] { btnPlot_Click(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });
}

std::optional<std::vector<double>> frmGetValues::Show(int page)
{
    auto& state = programState();
    // DialogMode holds the page while the dialog is open and is set back to 0 after exec, however
    // the dialog was closed.
    state.DialogMode = static_cast<int16_t>(page);
    frmGetValues window(page, mainWindowLink().mdiMainStartup);
    window.exec();
    state.DialogMode = 0;
    // btnClose_Click clears the flag, so Close gives nullopt.
    if (!window.accepted())
        return std::nullopt;
    return window.DialogValues();
}

QLabel* frmGetValues::colourBox(QWidget* parent, const char* name, uint32_t colour)
{
    auto* box = new QLabel(parent);
    box->setObjectName(name);
    box->setFrameShape(QFrame::Box);
    box->setAutoFillBackground(true);
    box->resize(24, 20);
    box->setCursor(Qt::PointingHandCursor);
    box->installEventFilter(this);
    // The colour goes into the rgb property as well as into the palette, so boxColour returns
    // exactly the value that was stored.
    setBoxColour(box, colour);
    return box;
}

void frmGetValues::setBoxColour(QLabel* box, uint32_t colour)
{
    box->setProperty("rgb", colour);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, qtColour(colour));
    box->setPalette(palette);
}

uint32_t frmGetValues::boxColour(const QLabel* box) const
{
    return box->property("rgb").toUInt();
}

std::vector<QLabel*> frmGetValues::colourBoxes() const
{
    if (m_page == 15)
        return {PicJB.begin(), PicJB.end()};
    return {PicEIS.begin(), PicEIS.end()};
}

std::vector<double> frmGetValues::DialogValues() const
{
    // Values come in dialog order: each text box's leading number in box order, then each colour
    // box's colour as a double, so callers read values by that position.
    std::vector<double> values;
    if (m_page == 15) {
        for (const QLineEdit* box : txtJB)
            values.push_back(platform::text::leadingNumber(box->text().toStdString()));
    } else {
        for (const QLineEdit* box : txtMA)
            values.push_back(platform::text::leadingNumber(box->text().toStdString()));
    }
    for (const QLabel* box : colourBoxes())
        values.push_back(static_cast<double>(boxColour(box)));
    return values;
}

void frmGetValues::btnPlot_Click()
{
    m_accepted = true;
    accept();
}

void frmGetValues::btnClose_Click()
{
    m_accepted = false;
    reject();
}

void frmGetValues::ColourBox_Click(int index)
{
    const auto boxes = colourBoxes();
    // An index outside the current page's colour boxes does nothing.
    if (index < 0 || index >= static_cast<int>(boxes.size()))
        return;
    // The chooser opens on the last colour picked in this dialog; cancelling leaves both the box
    // and that remembered colour unchanged.
    const auto chosen = platform::dialogs().chooseColour(m_lastColour, "Colour");
    if (!chosen)
        return;
    m_lastColour = *chosen;
    setBoxColour(boxes[static_cast<std::size_t>(index)], *chosen);
}

bool frmGetValues::eventFilter(QObject* watched, QEvent* event)
{
    // Only mouse releases on one of the current page's colour boxes are consumed; every other
    // event is passed on to QDialog.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto boxes = colourBoxes();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (watched == boxes[i]) {
                ColourBox_Click(static_cast<int>(i));
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}
