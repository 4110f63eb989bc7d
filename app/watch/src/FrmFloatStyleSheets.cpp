/*
 * A small floating tool window that applies a chosen style sheet to the current chart screen. Only
 * one is tracked at a time: the constructor records it in a static QPointer, and closeEvent and
 * the destructor clear it. ShowStyleSheets raises the tracked window or makes a new one. The
 * Clear, Plot and Close strip is a drawn picture on a label; an event filter turns clicks on it
 * into button indexes by x position. Picking a sheet in the combo plots it at once, and closing
 * stores the window position in program state.
 */
#include <watch/FrmFloatStyleSheets.h>

#include <chart/files/ActiveCharts.h>
#include <chart/files/StyleSheets.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>

#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

using platform::qt::fromQString;
using platform::qt::toQString;
using platform::text::trim;

namespace {

// The strip is three buttons of 50 pixels, 150 in all, and clicks are mapped by x / 50.
constexpr int kStyleStripButtonWidth = 50;
constexpr int kStyleStripButtons = 3;
constexpr int kStyleStripHeight = 22;

QPointer<FrmFloatStyleSheets>& styleSheetsWindow()
{
    // A QPointer becomes null when its widget is destroyed, so a deleted window is never returned.
    static QPointer<FrmFloatStyleSheets> window;
    return window;
}

} // namespace

FrmFloatStyleSheets::FrmFloatStyleSheets(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    styleSheetsWindow() = this;
    // Closing deletes the window, so no pointer to it may be used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Style Sheets Indicators"));
    setMouseTracking(true);
    setFixedSize(220, 64);

    cmbStyleSheets = new QComboBox(this);
    cmbStyleSheets->setGeometry(6, 6, 208, 24);
    connect(cmbStyleSheets, QOverload<int>::of(&QComboBox::activated), this, [this] { cmbStyleSheets_Click(); });

    const QStringList captions{"Clear", "Plot", "Close"};
    // (220 - 50 * 3) / 2 = 35 centres the strip.
    const int left = (width() - kStyleStripButtonWidth * kStyleStripButtons) / 2;
    picButtonBar = new QLabel(this);
    picButtonBar->setObjectName("picButtonBar");
    picButtonBar->setGeometry(left, 36, kStyleStripButtonWidth * kStyleStripButtons, kStyleStripHeight);
    picButtonBar->setPixmap(
        ToolBarFunctions::DrawButtonStripPicture(captions, kStyleStripButtonWidth, kStyleStripHeight, false));
    picButtonBar->setMouseTracking(true);
    picButtonBar->installEventFilter(this);
    picMouseOver = new QLabel(this);
    picMouseOver->setObjectName("picMouseOver");
    picMouseOver->setGeometry(picButtonBar->geometry());
    picMouseOver->setPixmap(ToolBarFunctions::DrawButtonStripPicture(captions, kStyleStripButtonWidth, kStyleStripHeight, true));
    picMouseOver->hide();
    picSelected = new QLabel(this);
    picSelected->setObjectName("picSelected");
    picSelected->hide();

    // The strip's actions, kept outside the visible area.
    btnClear = new QPushButton(QStringLiteral("Clear"), this);
    btnClear->setGeometry(-200, -200, 60, 24);
    btnPlot = new QPushButton(QStringLiteral("Plot"), this);
    btnPlot->setGeometry(-200, -200, 60, 24);
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClear_Click(); });
    connect(btnPlot, &QPushButton::clicked, this, [this] { btnPlot_Click(); });
    // Loading runs last because it fills the combo built above.
    Form_Load();
}

FrmFloatStyleSheets::~FrmFloatStyleSheets()
{
    if (styleSheetsWindow() == this)
        styleSheetsWindow() = nullptr;
}

FrmFloatStyleSheets* FrmFloatStyleSheets::openWindow()
{
    return styleSheetsWindow().data();
}

FrmFloatStyleSheets* FrmFloatStyleSheets::ShowStyleSheets(QWidget* parent)
{
    if (FrmFloatStyleSheets* window = openWindow()) {
        window->raise();
        return window;
    }
    auto* window = new FrmFloatStyleSheets(parent);
    window->show();
    return window;
}

void FrmFloatStyleSheets::Form_Load()
{
    int32_t x = 0;
    int32_t y = 0;
    ToolBarFunctions::GetFloatWindowPosition(x, y);
    move(x, y);
    // m_loading makes the combo handler return while items are added and the saved choice is set.
    HighlightX = -1;
    m_loading = true;
    const ProgramState& state = programState();
    cmbStyleSheets->addItem(QStringLiteral("Do not use a style sheet."));
    // Item 0 is the no-sheet entry, so sheet names start at index 1 to line up with the stored
    // choice. The vector size caps StyleSheetCount.
    for (int i = 1; i <= state.StyleSheetCount && std::size_t(i) < state.StyleSheetNames.size(); ++i)
        cmbStyleSheets->addItem(toQString(trim(state.StyleSheetNames[std::size_t(i)])));
    const int choice = state.LastStyleSheetChoice;
    // A saved choice outside the list falls back to item 0.
    cmbStyleSheets->setCurrentIndex(choice >= 0 && choice < cmbStyleSheets->count() ? choice : 0);
    m_loading = false;
}

void FrmFloatStyleSheets::cmbStyleSheets_Click()
{
    if (m_loading)
        return;
    // Choosing item 0 only records the choice; the chart keeps its indicators.
    if (cmbStyleSheets->currentIndex() > 0)
        btnPlot_Click();
    else
        programState().LastStyleSheetChoice = 0;
}

void FrmFloatStyleSheets::btnPlot_Click()
{
    const int position = cmbStyleSheets->currentIndex();
    if (position <= 0)
        return;
    frmDisplayScreen* window = chart::displayScreens().currentScreen();
    if (!window)
        return;
    const std::string name = trim(fromQString(cmbStyleSheets->currentText()));
    // The chart keeps its indicators unless the style sheet can be read:
    // clearing first would leave it with none.
    if (!chart::ReadStyleSheet(name))
        return;
    btnClear_Click();
    window->activeCharts().LoadStyleSheet(name);
    // The choice is recorded only after a sheet has been read and loaded.
    programState().LastStyleSheetChoice = int16_t(position);
}

void FrmFloatStyleSheets::btnClear_Click()
{
    if (frmDisplayScreen* window = chart::displayScreens().currentScreen())
        window->RemoveAllIndicators(-1, 0);
}

void FrmFloatStyleSheets::picButtonBar_MouseDown(float x)
{
    // x from 0 to 49 is button 1, 50 to 99 is 2, and 100 to 149 is 3. x = 72 gives 72 / 50 + 1 =
    // 2, Plot.
    switch (int(x / kStyleStripButtonWidth) + 1) {
    case 1: btnClear_Click(); break;
    case 2: btnPlot_Click(); break;
    case 3: close(); break;
    default: break;
    }
}

void FrmFloatStyleSheets::picButtonBar_MouseMove(float x, float y)
{
    // Near the strip's top edge the highlight is removed instead of drawn.
    if (y > 4)
        ToolBarFunctions::HighlightButtonBar(this, x, kStyleStripButtonWidth, kStyleStripButtons, HighlightX);
    else
        ToolBarFunctions::RestoreButtonBar(this, HighlightX);
}

bool FrmFloatStyleSheets::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picButtonBar) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress) {
            picButtonBar_MouseDown(float(mouse->position().x()));
            // A press on the strip is consumed here. Moves go on to the normal handling.
            return true;
        }
        if (event->type() == QEvent::MouseMove)
            picButtonBar_MouseMove(float(mouse->position().x()), float(mouse->position().y()));
    }
    return QWidget::eventFilter(watched, event);
}

void FrmFloatStyleSheets::mouseMoveEvent(QMouseEvent* event)
{
    // Moving over the window itself removes any highlight left on the strip.
    ToolBarFunctions::RestoreButtonBar(this, HighlightX);
    QWidget::mouseMoveEvent(event);
}

void FrmFloatStyleSheets::closeEvent(QCloseEvent* event)
{
    ProgramState& state = programState();
    // The position is saved before the close goes ahead.
    state.FloatAutoPlayLeft = x();
    state.FloatAutoPlayTop = y();
    QWidget::closeEvent(event);
    // The pointer is cleared only when the close is accepted, before delete-on-close destroys the
    // window.
    if (event->isAccepted() && styleSheetsWindow() == this)
        styleSheetsWindow() = nullptr;
}
