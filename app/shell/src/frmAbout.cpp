/*
 * Builds and runs the product-information dialog: the constructor lays out a fixed-size panel from
 * twip sizes, wires the two buttons and calls Form_Load. Form_Load centres the dialog and fills in
 * the product name, the version and the station ID read by StationIdText. OK just closes the
 * dialog. The updates button asks for confirmation, starts the updater from the program folder,
 * waits UpdaterWaitMs while events keep running, then ends the process through EndProgram.
 */
#include <shell/frmAbout.h>

#include "ShellPictures.h"
#include "ShellWidgets.h"

#include <common/MainWindowLink.h>
#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/shell.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <tqmain/tqmain.h>

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>

namespace AboutFunctions {

// Reads StationID from the General section of DAROR.INI in the program folder, falling back to the
// seven-zero default when the key is missing, and passes it through ZTrim and takeText before
// adding the caption.
std::string StationIdText()
{
    const std::string file =
        platform::paths::resolve(platform::paths::join(programState().ProgramFolder, "DAROR.INI"));
    std::string station = platform::ini::readString(file, "General", "StationID", "0000000", 30);
    station = tqdates::takeText(ZTrim(station.c_str(), static_cast<int32_t>(station.size())));
    return "Station ID: " + station;
}

} // namespace AboutFunctions

namespace {

QLabel* whiteLabel(QWidget* parent, const char* name, int pointSize, bool bold = false)
{
    return ShellWidgets::ColouredLabel(parent, name, {}, pointSize, Qt::white, bold);
}

} // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("frmAbout");
    // The twip sizes are converted to pixels once; later positions are worked out from these pixel
    // values, so the labels and buttons follow width and height.
    const int width = static_cast<int>(platform::pixelsFromTwips(6795));
    const int height = static_cast<int>(platform::pixelsFromTwips(4860));
    setFixedSize(width, height);
    auto* background = new QLabel(this);
    background->setPixmap(ShellPictures::PanelPicture(width, height));
    background->setGeometry(0, 0, width, height);

    auto* emblem = new QLabel(this);
    emblem->setPixmap(ShellPictures::TitleEmblem(56));
    emblem->setGeometry(20, 20, 56, 56);
    Label1 = whiteLabel(this, "Label1", 9);
    Label1->setText("Product Information ");
    Label1->setGeometry(96, 18, width - 116, 18);
    labProductName = whiteLabel(this, "labProductName", 12, true);
    labProductName->setAlignment(Qt::AlignCenter);
    labProductName->setGeometry(96, 40, width - 116, 24);
    labVersion = whiteLabel(this, "labVersion", 9);
    labVersion->move(96, 70);

    auto* Picture1 = new QLabel(this);
    Picture1->setObjectName("Picture1");
    Picture1->setFrameShape(QFrame::Box);
    Picture1->setGeometry(20, 100, width - 40, 34);
    QPalette framePalette = Picture1->palette();
    framePalette.setColor(QPalette::WindowText, QColor(0xD0, 0xDC, 0xF0));
    Picture1->setPalette(framePalette);
    // The revision label is a child of the boxed frame, so its geometry is relative to the frame
    // and not to the dialog.
    labRevision = whiteLabel(Picture1, "labRevision", 10, true);
    labRevision->setGeometry(10, 7, width - 60, 20);

    labWarning = whiteLabel(this, "labWarning", 8);
    labWarning->setWordWrap(true);
    labWarning->setGeometry(20, 146, width - 40, 100);
    labWarning->setText("Warning: this program is protected by copyright law. Copying or passing on the program, "
                        "or any part of it, without the written permission of its maker is not allowed.\n\n"
                        "The information it shows is no advice to buy or sell.");

    btnOK = new QPushButton("&OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setGeometry(width - 110, height - 44, 90, 28);
    btnOK->setDefault(true);
    btnFetchit = new QPushButton("&About Updates", this);
    btnFetchit->setObjectName("btnFetchit");
    btnFetchit->setGeometry(20, height - 44, 120, 28);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnFetchit, &QPushButton::clicked, this, [this] { btnFetchit_Click(); });

    // std::_Exit ends the process at once, without running destructors or atexit handlers;
    // btnFetchit_Click calls this stored callable after its wait.
    EndProgram = [] { std::_Exit(0); };
    // Form_Load runs last, once every label it fills exists.
    Form_Load();
}

void frmAbout::Form_Load()
{
    ShellWidgets::CentreOnMainWindow(this);
    const auto& state = programState();
    setWindowTitle(QString::fromStdString("About " + state.ProductName));
    labProductName->setText(QString::fromStdString(platform::text::upper(state.ProductName)));
    labVersion->setText(QString::fromStdString("Version: " + state.ProgramVersion));
    labVersion->adjustSize();
    labRevision->setText(QString::fromStdString(AboutFunctions::StationIdText()));
}

void frmAbout::btnOK_Click()
{
    close();
}

void frmAbout::btnFetchit_Click()
{
    // MB_DefaultButton2 makes No the default button, so pressing Enter declines; any answer other
    // than Yes leaves the program running.
    const int answer = platform::MsgBox(
        "This button provides an alternate method to access upgrades and should only be used when directed by the "
        "VU-Ruzeviz team. TQ-Tarnwick must close to complete this action, do you wish to proceed?",
        platform::MB_YesNo + platform::MB_Exclamation + platform::MB_DefaultButton2, "Close TQ-Tarnwick");
    if (answer != platform::IDYES)
        return;
    const std::string updater =
        platform::paths::resolve(platform::paths::join(programState().ProgramFolder, "TQ-Pullwell.EXE"));
    // The updater is started with no arguments, and the program still ends after the wait whatever
    // startProgram did.
    platform::startProgram(updater, {});
    // Give the updater three seconds to start before the program ends.
    QEventLoop wait;
    // A local event loop keeps the window repainting and handling events during the wait, and the
    // timer's quit ends exec.
    QTimer::singleShot(UpdaterWaitMs, &wait, &QEventLoop::quit);
    wait.exec();
    EndProgram();
}
