/*
 * A small note pad dialog for one instrument code: its text box holds the note, and a two-button
 * strip drawn as a picture acts as Save and Delete. The caller sets Symbol and NotesMarket and
 * fills the text box before showing it. The event filter turns mouse events on the strip into
 * picButtonBar_MouseMove and picButtonBar_MouseDown, and turns key presses in the text into the
 * program-wide UnsavedChanges flag. Every way of closing goes through reject, which asks mayClose,
 * and that asks only while the flag is set.
 */
#include <portfolio/frmPortfolioNotes.h>

#include <common/DataBaseDef.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>

#include <platform/msgbox.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Width in pixels of each cell in the drawn button strip; a click's x is divided by it to find
// which button was hit.
constexpr int kNoteButtonWidth = 87;
constexpr int kNoteButtonCount = 2;
constexpr int kNoteBarHeight = 24;

} // namespace

frmPortfolioNotes::frmPortfolioNotes(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmPortfolioNotes");
    setWindowTitle("Portfolio Note Pad");
    setFixedSize(440, 340);
    setMouseTracking(true);

    const QStringList captions{"Save", "Delete"};
    picButtonBar = new QLabel(this);
    picButtonBar->setObjectName("picButtonBar");
    picButtonBar->setPixmap(
        ToolBarFunctions::DrawButtonStripPicture(captions, kNoteButtonWidth, kNoteBarHeight, false));
    // The strip is exactly the two cells wide, 87 × 2 = 174 pixels, so a click inside it has an x
    // from 0 to 173.
    picButtonBar->setGeometry(10, 10, kNoteButtonWidth * kNoteButtonCount, kNoteBarHeight);
    picButtonBar->setMouseTracking(true);
    // Mouse events on the strip reach eventFilter, which is the only path to the highlight and
    // click handlers.
    picButtonBar->installEventFilter(this);
    picMouseOver = new QLabel(this);
    picMouseOver->setObjectName("picMouseOver");
    // The second strip is drawn with the last argument true and kept hidden; the highlight helpers
    // work from it.
    picMouseOver->setPixmap(ToolBarFunctions::DrawButtonStripPicture(captions, kNoteButtonWidth, kNoteBarHeight, true));
    picMouseOver->hide();
    picSelected = new QLabel(this);
    picSelected->setObjectName("picSelected");
    picSelected->hide();

    btnCloseNotes = new QPushButton("Close", this);
    btnCloseNotes->setToolTip("Close Portfolio and Return to Main Screen");
    // setFixedSize has already run, so width() is 440 here and the button's left edge is 440 − 90
    // = 350.
    btnCloseNotes->setGeometry(width() - 90, 10, 80, kNoteBarHeight);
    connect(btnCloseNotes, &QPushButton::clicked, this, [this] { btnCloseNotes_Click(); });

    labCompanyNotes = new QLabel("Portfolio Company Notes", this);
    QFont bold = labCompanyNotes->font();
    bold.setBold(true);
    labCompanyNotes->setFont(bold);
    labCompanyNotes->setGeometry(10, 44, 420, 20);
    txtPortfolioNotes = new QPlainTextEdit(this);
    txtPortfolioNotes->setObjectName("txtPortfolioNotes");
    txtPortfolioNotes->setGeometry(10, 68, 420, 226);
    // Filtering the text box lets key presses mark the note as changed and lets mouse movement
    // over it clear any button highlight.
    txtPortfolioNotes->installEventFilter(this);
    Label8 = new QLabel("Note: These notes are global across all portfolios containing this instrument code.", this);
    Label8->setWordWrap(true);
    Label8->setGeometry(10, 298, 420, 36);
    // Centres the dialog on the parent's geometry; without a parent it keeps the position Qt gives
    // it.
    if (parent)
        move(parent->geometry().center() - rect().center());
}

void frmPortfolioNotes::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus moves to the text after the base show, so typing can begin at once.
    txtPortfolioNotes->setFocus();
}

void frmPortfolioNotes::picButtonBar_MouseMove(int x)
{
    // m_highlightX is passed by reference and holds the state of the current highlight between
    // mouse moves.
    ToolBarFunctions::HighlightButtonBar(this, static_cast<float>(x), kNoteButtonWidth, kNoteButtonCount,
                                         m_highlightX);
}

void frmPortfolioNotes::picButtonBar_MouseDown(int x)
{
    // Any highlight is taken off first, whether or not the click lands on a button.
    ToolBarFunctions::RestoreButtonBar(this, m_highlightX);
    if (x < 0)
        return;
    // Buttons count from 1: x from 0 to 86 gives 1 (Save); x = 100 gives 100 / 87 = 1, plus 1, so
    // 2 (Delete).
    const int button = x / kNoteButtonWidth + 1;
    auto& state = programState();
    if (button == 1) {
        // The note is stored with leading and trailing blanks trimmed, so a note of only spaces is
        // stored empty.
        std::string note = platform::text::trim(platform::qt::fromQString(txtPortfolioNotes->toPlainText()));
        DataBaseDef::AccessPortfolioNote(Symbol, NotesMarket, note, 1);
        // Only a save clears the unsaved flag; a delete leaves it as it was.
        state.UnsavedChanges = false;
        platform::MsgBox("Notes have been saved.", platform::MB_OKOnly | platform::MB_Information, "Saving Notes");
    } else if (button == 2) {
        if (platform::MsgBox("About to the notes attached to " + Symbol + ". Continue?",
                             platform::MB_YesNo | platform::MB_Question, "Delete Record") != platform::IDYES)
            return;
        std::string none;
        // Delete passes mode 2 with an empty string and then empties the text box.
        DataBaseDef::AccessPortfolioNote(Symbol, NotesMarket, none, 2);
        txtPortfolioNotes->clear();
    }
}

void frmPortfolioNotes::btnCloseNotes_Click()
{
    close();
}

bool frmPortfolioNotes::mayClose()
{
    // With nothing typed since the last save, closing goes ahead without a question.
    if (!programState().UnsavedChanges)
        return true;
    platform::Beep();
    // MB_DefaultButton2 makes No the default answer, so pressing Enter keeps the dialog open.
    return platform::MsgBox("Exit without saving changes?",
                            platform::MB_YesNo | platform::MB_Question | platform::MB_DefaultButton2,
                            "Save Changes") == platform::IDYES;
}

void frmPortfolioNotes::reject()
{
    // Esc, the close box and the close button all end here.
    if (mayClose())
        QDialog::reject();
}

bool frmPortfolioNotes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picButtonBar) {
        if (event->type() == QEvent::MouseMove)
            picButtonBar_MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint().x());
        else if (event->type() == QEvent::MouseButtonPress)
            picButtonBar_MouseDown(static_cast<QMouseEvent*>(event)->position().toPoint().x());
    } else if (watched == txtPortfolioNotes) {
        if (event->type() == QEvent::KeyPress)
            programState().UnsavedChanges = true;
        else if (event->type() == QEvent::MouseMove)
            ToolBarFunctions::RestoreButtonBar(this, m_highlightX);
    }
    // The base filter's answer is always returned, so no watched event is swallowed here.
    return QDialog::eventFilter(watched, event);
}
