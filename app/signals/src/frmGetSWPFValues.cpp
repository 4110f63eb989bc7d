/*
 * A modal dialog that asks for swing chart settings: a period from 1 to 9, one of two swing types
 * and a save-as-default flag. The answer is held in m_answer as three floats. Plot fills it from
 * the controls; Close returns zeros with kSwingCancelled as the third value; the close box returns
 * the offered size and type with 0. However the dialog ends, its position is written to the shared
 * floating-window position.
 */
#include <signals/frmGetSWPFValues.h>

#include <common/MainWindowLink.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>

#include <platform/numeric.h>
#include <platform/twips.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmGetSWPFValues::frmGetSWPFValues(const TradingSignals::SwingValues& offered, QWidget* parent)
    : QDialog(parent ? parent : mainWindowLink().mdiMainStartup,
              Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    // Closed by its close box the dialog hands back what it was given.
    m_answer = {offered.SwingSize, offered.SwingType, 0};
    setModal(true);
    setWindowTitle(QStringLiteral("Get Swing Values"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    labTitle = new QLabel(QStringLiteral("Swing Chart Settings"), this);
    QFont bold = labTitle->font();
    bold.setBold(true);
    labTitle->setFont(bold);
    cmbPeriod = new QComboBox(this);
    for (int period = 1; period <= 9; ++period)
        cmbPeriod->addItem(QString::number(period));
    auto* Frame1 = new QGroupBox(QStringLiteral("Swing Type"), this);
    optSwingType[0] = new QRadioButton(QStringLiteral("Swing with Time Axis "), Frame1);
    optSwingType[1] = new QRadioButton(QStringLiteral("Swing with No Time Axis "), Frame1);
    auto* types = new QVBoxLayout(Frame1);
    types->addWidget(optSwingType[0]);
    types->addWidget(optSwingType[1]);
    chkSave = new QCheckBox(QStringLiteral("Save Values as the Default"), this);
    btnPlot = new QPushButton(QStringLiteral("Plot"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnPlot->setDefault(true);

    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(new QLabel(QStringLiteral("Swing Period"), this));
    periodRow->addWidget(cmbPeriod);
    periodRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPlot);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(labTitle);
    layout->addLayout(periodRow);
    layout->addWidget(Frame1);
    layout->addWidget(chkSave);
    layout->addLayout(buttons);

    // The size is rounded half-even and shifted to a 0-based index: 3.0 selects index 2, which
    // shows "3".
    cmbPeriod->setCurrentIndex(static_cast<int>(platform::roundHalfEven(offered.SwingSize)) - 1);
    // Any type other than 0 selects the second button.
    optSwingType[offered.SwingType == 0 ? 0 : 1]->setChecked(true);
    connect(btnPlot, &QPushButton::clicked, this, [this] { btnPlot_Click(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });

    const QSize designed(static_cast<int>(platform::pixelsFromTwips(3435)),
                         static_cast<int>(platform::pixelsFromTwips(2475)));
    // The dialog is at least 3435 by 2475 twips, and larger if the layout needs more room.
    resize(designed.expandedTo(sizeHint()));
    int32_t left = 0, top = 0;
    ToolBarFunctions::GetFloatWindowPosition(left, top);
    move(left, top);
}

void frmGetSWPFValues::btnPlot_Click()
{
    // Index + 1 gives the period back. The type is 0 or 1, and the third value is 1 only when
    // saving as the default is checked.
    m_answer.SwingSize = static_cast<float>(cmbPeriod->currentIndex() + 1);
    m_answer.SwingType = optSwingType[0]->isChecked() ? 0.0f : 1.0f;
    m_answer.Third = chkSave->isChecked() ? 1.0f : 0.0f;
    accept();
}

void frmGetSWPFValues::btnClose_Click()
{
    // The cancel marker travels in the third value, where Plot otherwise puts the save flag.
    m_answer = {0, 0, TradingSignals::kSwingCancelled};
    reject();
}

void frmGetSWPFValues::done(int result)
{
    // The next floating window or dialog opens where this one was.
    programState().FloatAutoPlayLeft = x();
    programState().FloatAutoPlayTop = y();
    QDialog::done(result);
}
