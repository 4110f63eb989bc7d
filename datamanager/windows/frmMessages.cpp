/*
 * Shows a small, fixed-size modal note with a title and a message whose background colour depends
 * on today's day of the month. The constructor builds the controls and calls Form_Load to centre
 * the window and colour the message. ShowMessageNote fills in the title and text and runs the
 * window until its button accepts it.
 */
#include <datamanager/frmMessages.h>

#include <datamanager/ServiceImport.h>

#include <common/DateFunctions.h>
#include <common/ProgramState.h>

#include <tqmain/tqmain.h>

#include <platform/qt/qtplatform.h>

#include <QFont>
#include <QLabel>
#include <QPushButton>

namespace MessageNote {

// Picks the message background from five day-of-month bands: 1–9, 10–14, 15–19, 20–24 and 25
// onwards. Example: day 17 falls in the third band and gives RGB 192, 255, 255.
QColor BackgroundForDay(int dayOfMonth)
{
    if (dayOfMonth <= 9)
        return {255, 255, 192};
    if (dayOfMonth <= 14)
        return {192, 255, 192};
    if (dayOfMonth <= 19)
        return {192, 255, 255};
    if (dayOfMonth <= 24)
        return {224, 224, 224};
    return {255, 224, 192};
}

} // namespace MessageNote

namespace {

// 6420 by 3495 twips.
constexpr int kNoteWidth = 428;
constexpr int kNoteHeight = 233;

} // namespace

frmMessages::frmMessages(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle("TQ-Messages");
    setFixedSize(kNoteWidth, kNoteHeight);

    Image1 = new QLabel("TQ", this);
    Image1->setGeometry(8, 8, 36, 28);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setStyleSheet("background-color: #1d3557; color: white; font-weight: bold;");

    labTitle = new QLabel("Brindle Markets Quick Note", this);
    labTitle->setGeometry(52, 8, kNoteWidth - 60, 28);
    QFont bold = labTitle->font();
    bold.setBold(true);
    labTitle->setFont(bold);

    labTheMessage = new QLabel(this);
    labTheMessage->setGeometry(8, 42, kNoteWidth - 16, 144);
    labTheMessage->setFrameShape(QFrame::Box);
    labTheMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labTheMessage->setWordWrap(true);
    labTheMessage->setMargin(4);
    // Auto-fill lets the Window colour set in Form_Load paint behind the text.
    labTheMessage->setAutoFillBackground(true);
    QFont larger = labTheMessage->font();
    larger.setPointSizeF(larger.pointSizeF() * 9.75 / 8.25);
    labTheMessage->setFont(larger);

    btnOK = new QPushButton("I Have Read This Message", this);
    btnOK->setGeometry((kNoteWidth - 200) / 2, 194, 200, 30);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });

    Form_Load();
}

void frmMessages::Form_Load()
{
    CenterWindow(this, nullptr);
    const auto today = DateFunctions::SplitDate(programState().TodaySerial);
    QPalette palette = labTheMessage->palette();
    palette.setColor(QPalette::Window, MessageNote::BackgroundForDay(today.day));
    labTheMessage->setPalette(palette);
}

void frmMessages::btnOK_Click()
{
    accept();
}

// The data-service import's note: the run reaches this window only
// through its calls.
void ServiceImport::ImportCalls::ShowMessageNote(const ServiceNote& note)
{
    // A fresh window for each call. The title and text replace the constructor's defaults, and
    // exec blocks until the button accepts the dialog.
    frmMessages window;
    window.labTitle->setText(platform::qt::toQString(note.Title));
    window.labTheMessage->setText(platform::qt::toQString(note.Text));
    window.exec();
}
