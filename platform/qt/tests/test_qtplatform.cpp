#include <platform/qt/qtplatform.h>

#include <platform/memory.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <sys/mman.h>

using namespace platform;
using namespace platform::qt;

namespace {

// Presses a standard button of the next message box as soon as it shows, and
// remembers what the box looked like.
struct BoxPress {
    explicit BoxPress(QMessageBox::StandardButton button) : press(button) {}
    QMessageBox::StandardButton press;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;

    void arm()
    {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            if (box->defaultButton())
                defaultButton = box->standardButton(box->defaultButton());
            box->button(press)->click();
        });
    }
};

} // namespace

TEST(QtPlatform, MessageBoxShowsStyleAndReturnsClassicResult)
{
    QtMessageBoxes handler;
    BoxPress press(QMessageBox::No);
    press.arm();
    int result = handler.show("Delete the file?", MB_YesNoCancel + MB_Question + MB_DefaultButton2, "File Error");
    EXPECT_EQ(result, IDNO);
    EXPECT_EQ(press.title, "File Error");
    EXPECT_EQ(press.text, "Delete the file?");
    EXPECT_EQ(press.icon, QMessageBox::Question);
    EXPECT_EQ(press.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(press.defaultButton, QMessageBox::No);

    BoxPress retry(QMessageBox::Retry);
    retry.arm();
    EXPECT_EQ(handler.show("x", MB_AbortRetryIgnore + MB_Critical, "T"), IDRETRY);
    EXPECT_EQ(retry.icon, QMessageBox::Critical);
}

// A short message or prompt under a longer title is as wide as its whole
// caption needs; a window that names its close button only keeps room for
// the minimise and maximise buttons a desktop may draw all the same.
TEST(QtPlatform, MessageBoxAndWindowsHaveRoomForTheirCaption)
{
    QtMessageBoxes handler;
    int width = 0;
    int needed = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        width = box->width();
        needed = captionWidth(*box);
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(handler.show("Can not divide by 0.", MB_OKOnly + MB_Critical, "Calculator Error"), IDOK);
    EXPECT_GT(needed, 0);
    EXPECT_GE(width, needed);

    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        width = box->width();
        needed = captionWidth(*box);
        box->accept();
    });
    EXPECT_EQ(handler.input("Date?", "Biorhythm Date of Birth", "15/07/1996"), "15/07/1996");
    EXPECT_GE(width, needed);

    QWidget plain;
    plain.setWindowTitle("Calculator");
    QWidget tool(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    tool.setWindowTitle("Calculator");
    EXPECT_EQ(captionWidth(plain), captionWidth(tool)) << "the buttons a desktop may draw anyway";
    tool.setFixedSize(20, 30);
    widenToShowCaption(tool);
    EXPECT_EQ(tool.size(), QSize(captionWidth(tool), 30)) << "a fixed window widened, its height kept";
}

// The file dialogs' details view shows the Size, Type and Date Modified of
// every file whole, and leaves the name its room, whatever column widths
// the dialog kept from an earlier run (in the test's own settings folder).
TEST(QtPlatform, FileDialogsShowTheirDetailColumnsWhole)
{
    QTemporaryDir folder;
    QTemporaryDir settingsFolder;
    ASSERT_TRUE(folder.isValid() && settingsFolder.isValid());
    const QString userSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    const auto restore = qScopeGuard([&userSettings] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, userSettings);
    });
    {
        QHeaderView narrow(Qt::Horizontal);
        QStandardItemModel columns(0, 4);
        narrow.setModel(&columns);
        for (int column = 1; column <= 3; ++column)
            narrow.resizeSection(column, 30);
        QSettings kept(QSettings::UserScope, QStringLiteral("QtProject"));
        kept.setValue(QStringLiteral("FileDialog/treeViewHeader"), narrow.saveState());
    }
    for (const auto& [name, bytes] : {std::pair{"BHP.EOD", 123456}, {"Commonwealth Bank of Australia.EOD", 1048577},
                                      {"notes.txt", 17}}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }
    QtCommonDialogs dialogs;
    FileDialogRequest request;
    request.title = "Create New Data File";
    request.filter = "All files (*.*)|*.*";
    request.initialFolder = fromQString(folder.path());
    request.fileName = "*.EOD";
    request.mustExist = false;
    bool looked = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        const auto closer = qScopeGuard([dialog] { dialog->reject(); });
        dialog->setViewMode(QFileDialog::Detail);
        auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([tree] { return tree->isVisible() && tree->model()->rowCount(tree->rootIndex()) == 3; }));
        QHeaderView* header = tree->header();
        const auto whole = [header, tree](int column) {
            return header->sectionSize(column) >= static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(column);
        };
        // The columns are fitted once the view has shown the folder.
        QTest::qWaitFor([&whole] { return whole(1) && whole(2) && whole(3); }, 2000);
        for (int column = 1; column <= 3; ++column)
            EXPECT_TRUE(whole(column)) << "column " << column;
        EXPECT_GE(header->sectionSize(0), header->fontMetrics().averageCharWidth() * 30) << "the name keeps its room";
        EXPECT_LE(header->length(), tree->viewport()->width());
        looked = true;
    });
    EXPECT_FALSE(dialogs.saveFile(request));
    EXPECT_TRUE(looked);
}

// The save dialog asks before it replaces the file that the name typed,
// with or without its extension, in any letters, reaches: in the system's words, under the
// dialog's title, No the default. No keeps the file and leaves the dialog
// up for another name; Yes answers the file, asked once.
TEST(QtPlatform, TheSaveDialogAsksBeforeItReplacesTheFileTheNameReaches)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        QFile old(folder.filePath(QStringLiteral("two.WSP")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("Ver 2.00\r\n");
    }
    QtMessageBoxes boxes;
    const ScopedMessageHandler messages(&boxes);
    QtCommonDialogs dialogs;
    FileDialogRequest request;
    request.title = "Save Workspace";
    request.filter = "WSP|*.WSP";
    request.initialFolder = fromQString(folder.path());
    request.fileName = "*.WSP";
    request.defaultExtension = "WSP";

    // In other letters the name is that file: the question names it and Yes
    // answers it, not a second file beside it.
    for (const QString& typed : {QStringLiteral("two"), QStringLiteral("two.WSP"), QStringLiteral("TWO")}) {
        for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
            const std::string row = fromQString(typed) + (answer == QMessageBox::Yes ? ", Yes" : ", No");
            BoxPress seen(answer);
            bool upAgain = false;
            tqtest::whenModalOpens([&](QWidget* window) {
                auto* dialog = qobject_cast<QFileDialog*>(window);
                ASSERT_NE(dialog, nullptr) << row;
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr) << row;
                tqtest::userinput::type(name, typed);
                tqtest::keepShot(dialog->grab(), "save-dialog.png");
                tqtest::whenModalOpens([&](QWidget* up) {
                    auto* box = qobject_cast<QMessageBox*>(up);
                    if (!box) {
                        ADD_FAILURE() << row << ": no question";
                        up->close();
                        return;
                    }
                    seen.title = box->windowTitle();
                    seen.text = box->text();
                    seen.icon = box->icon();
                    seen.buttons = box->standardButtons();
                    seen.defaultButton = box->standardButton(box->defaultButton());
                    tqtest::keepShot(box->grab(), "save-replace-question.png");
                    // No is the default button: Enter answers it.
                    if (answer == QMessageBox::No)
                        QTest::keyClick(box, Qt::Key_Return);
                    else
                        tqtest::userinput::click(box->button(QMessageBox::Yes));
                });
                QTest::keyClick(name, Qt::Key_Return);
                if (answer == QMessageBox::No) {
                    upAgain = dialog->isVisible();
                    QTest::keyClick(name, Qt::Key_Escape);
                }
            });
            const auto chosen = dialogs.saveFile(request);
            EXPECT_EQ(seen.title, "Save Workspace") << row;
            EXPECT_EQ(seen.text, "two.WSP already exists.\r\nDo you want to replace it?") << row;
            EXPECT_EQ(seen.icon, QMessageBox::Warning) << row;
            EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No) << row;
            EXPECT_EQ(seen.defaultButton, QMessageBox::No) << row;
            if (answer == QMessageBox::No) {
                EXPECT_TRUE(upAgain) << row << ": the dialog stays up for another name";
                EXPECT_EQ(chosen, std::nullopt) << row;
            } else {
                EXPECT_EQ(chosen, fromQString(folder.filePath(QStringLiteral("two.WSP")))) << row;
            }
        }
    }
    QFile kept(folder.filePath(QStringLiteral("two.WSP")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("Ver 2.00\r\n")) << "the dialog itself writes nothing";
}

TEST(QtPlatform, ClassicFiltersBecomeQtFiltersInBothCases)
{
    QStringList filters = qtFilters("Price files (*.EOD)|*.EOD|Text (*.txt;*.csv)|*.txt;*.csv");
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters[0], "Price files (*.EOD *.eod)");
    EXPECT_EQ(filters[1], "Text (*.txt *.TXT *.csv *.CSV)");
    EXPECT_EQ(qtFilters(""), QStringList{"All files (*)"});
}

TEST(QtPlatform, ColoursAreRgbLongs)
{
    EXPECT_EQ(colourFromRgb(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(colourFromRgb(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(rgbFromColour(QColor(1, 2, 3)), 1u + 2u * 256u + 3u * 65536u);
}

namespace {

// Whether the pages from start on are mapped: mincore fails on memory
// that is not.
bool pagesMapped(const void* start, std::size_t bytes)
{
    std::vector<unsigned char> pages((bytes + 4095) / 4096);
    return ::mincore(const_cast<void*>(start), bytes, pages.data()) == 0;
}

} // namespace

// A picture of a few megabytes lies in memory of its own, from a large
// page's boundary; it must behave as any image: every row writable to its
// last pixel, copies written to detached from it, and its memory kept while
// any copy shares it and given back with the last.
TEST(QtPlatform, NewPicturesBehaveAsImagesOfEverySize)
{
    for (const QSize size : {QSize(2, 1), QSize(300, 200), QSize(1600, 1000), QSize(1601, 999)}) {
        const bool ownMemory = std::size_t(size.width()) * std::size_t(size.height()) * 4 >= platform::kLargePageBytes;
        QImage picture = platform::qt::newPicture(size, QImage::Format_RGB32);
        ASSERT_EQ(picture.size(), size);
        ASSERT_EQ(picture.format(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        picture.setPixel(size.width() - 1, size.height() - 1, qRgb(1, 2, 3));
        const uchar* memory = picture.constBits();
        const auto bytes = static_cast<std::size_t>(picture.sizeInBytes());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % platform::kLargePageBytes == 0, ownMemory)
            << size.width();

        QImage written = picture;
        written.setPixel(0, 0, qRgb(4, 5, 6));
        EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255)) << size.width();
        EXPECT_EQ(written.pixel(size.width() - 1, size.height() - 1), qRgb(1, 2, 3)) << size.width();

        // The picture goes first; a copy that shares its memory keeps it.
        QImage shared = picture;
        picture = QImage();
        ASSERT_EQ(shared.constBits(), memory);
        EXPECT_EQ(shared.pixel(size.width() - 1, size.height() - 1), qRgb(1, 2, 3)) << size.width();
        if (ownMemory) {
            EXPECT_TRUE(pagesMapped(memory, bytes)) << size.width();
            shared = QImage();
            EXPECT_FALSE(pagesMapped(memory, bytes)) << size.width() << ": given back with the last copy";
        }
        EXPECT_EQ(written.pixel(0, 0), qRgb(4, 5, 6)) << size.width();
    }
}

TEST(QtPlatform, TextConversions)
{
    QString euro = QString::fromUtf8("\xE2\x82\xAC 5");
    EXPECT_EQ(toCp1252(euro), QByteArray("\x80 5"));
    EXPECT_EQ(fromCp1252(QByteArray("\x80 5")), euro);
    EXPECT_EQ(fromQString(toQString("Caf\xC3\xA9")), "Caf\xC3\xA9");
}

// Only http and https addresses are handed on as web pages; anything else
// is a file's path, and a missing one fails before anything is started.
TEST(QtPlatform, OnlyWebAddressesOpenAsWebPages)
{
    for (const char* target : {"file:///etc/passwd", "javascript:alert(1)", "/nonexistent/file.pdf"}) {
        std::vector<std::string> reasons;
        showDocument(target, [&reasons](const std::string& reason) { reasons.push_back(reason); });
        EXPECT_EQ(reasons, std::vector<std::string>{"the file does not exist"}) << target;
        EXPECT_TRUE(qApp->findChildren<QProcess*>().isEmpty()) << target;
    }
}

// "Printer Setup" sets up and prints nothing: OK and Cancel, no "Print"; it
// always offers a PDF file, whatever printers the machine has, and hands
// back the printer, paper and orientation chosen.
TEST(QtPlatform, PrinterSetupChoosesPrinterPaperAndOrientation)
{
    QtCommonDialogs dialogs;
    std::optional<PrinterChoice> chosen;
    QString title;
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<PrinterSetupDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        for (QAbstractButton* button : dialog->buttons->buttons())
            buttons << button->text().remove(QLatin1Char('&'));
        ASSERT_GE(dialog->cmbPrinter->count(), 1);
        EXPECT_TRUE(dialog->cmbPrinter->itemText(dialog->cmbPrinter->count() - 1).startsWith(QStringLiteral("PDF")));
        EXPECT_EQ(dialog->cmbPaper->currentText(), "A4");
        dialog->cmbPrinter->setCurrentIndex(dialog->cmbPrinter->count() - 1);
        dialog->cmbPaper->setCurrentText(QStringLiteral("A5"));
        dialog->optLandscape->click();
        QTest::mouseClick(dialog->buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    chosen = dialogs.choosePrinter(PrinterChoice{});
    EXPECT_EQ(title, "Printer Setup");
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Cancel", "OK"}));
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->toPdf);
    EXPECT_EQ(chosen->paper, "A5");
    EXPECT_TRUE(chosen->landscape);

    // Opened again, it shows what was chosen; Cancel changes nothing.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<PrinterSetupDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->cmbPaper->currentText(), "A5");
        EXPECT_TRUE(dialog->optLandscape->isChecked());
        dialog->buttons->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_FALSE(dialogs.choosePrinter(*chosen));
}
