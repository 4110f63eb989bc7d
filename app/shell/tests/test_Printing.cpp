// Printing from the main window: "Printer Setup...." sets up what the next
// printout prints on, and a printout that goes into a PDF file says where.

#include "ShellFixture.h"

#include <print/Printer.h>
#include <print/frmPrintChart.h>

#include <platform/paths.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace {

class PrintingTest : public StartedShellFixture {
protected:
    PrintingTest() { window().show(); }
    ~PrintingTest() override
    {
        // Passes an empty setup to the printer and closes every print form, so a PDF choice or an
        // open form from this test does not reach the next one.
        print::printer().SetUp({});
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (dynamic_cast<print::frmPrintChart*>(widget))
                widget->close();
    }

    void choose(const std::string& item)
    {
        ASSERT_TRUE(tqtest::chooseMenuItem(window().commands().action(item))) << item;
    }

    // Returns the first visible print form; a closed form still among the top-level widgets is
    // skipped.
    static print::frmPrintChart* printForm()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* form = dynamic_cast<print::frmPrintChart*>(widget); form && form->isVisible())
                return form;
        return nullptr;
    }
};

TEST_F(PrintingTest, TheNextPrintoutUsesWhatPrinterSetupSetUpAndSaysWhereItWent)
{
    ASSERT_TRUE(m_started.ok);
    requestDaily("BHP", 250);
    openWithoutDialog();

    tqtest::ScriptedDialogs dialogs;
    platform::PrinterChoice setup;
    setup.toPdf = true;
    setup.paper = "A5";
    dialogs.answerPrinter(setup);
    tqtest::ScriptedMessageBox box;
    // Two answers are queued: one for the message Printer Setup shows, one for the message after
    // printing.
    box.answer(platform::IDOK).answer(platform::IDOK);
    choose("mnuFilePrintSetup");
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "PDF");

    choose("mnuFilePrintChart");
    print::frmPrintChart* form = printForm();
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->btnPrint, Qt::LeftButton);
    ASSERT_EQ(box.messages().size(), 2u);
    const tqtest::RecordedMessage& said = box.messages()[1];
    EXPECT_EQ(said.title, "Printing");
    const std::string lead = "The printout was written to the PDF file\r\n";
    // rfind from position 0 returns 0 only when the text begins with the lead, so the rest of the
    // text is the PDF's path.
    ASSERT_EQ(said.text.rfind(lead, 0), 0u) << said.text;
    const std::string file = said.text.substr(lead.size());
    EXPECT_EQ(platform::paths::parent(file), install("Printouts"));
    const std::string content = read("Printouts/" + platform::paths::fileName(file));
    ASSERT_EQ(content.rfind("%PDF", 0), 0u);

    // On the A5 paper set up (the chart prints it landscape).
    static const QRegularExpression mediaBox(QStringLiteral(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])"));
    // Latin-1 turns each byte into one character, so the regex can search the binary PDF without
    // failing on invalid text.
    const QRegularExpressionMatch page = mediaBox.match(QString::fromLatin1(content.data(), qsizetype(content.size())));
    ASSERT_TRUE(page.hasMatch());
    const double a = page.captured(1).toDouble();
    const double b = page.captured(2).toDouble();
    // A5 is 148 by 210 mm, which is about 419.5 by 595.3 points (mm / 25.4 * 72). Taking min and
    // max accepts either orientation, within one point.
    EXPECT_NEAR(std::min(a, b), 148 / 25.4 * 72, 1.0);
    EXPECT_NEAR(std::max(a, b), 210 / 25.4 * 72, 1.0);
}

} // namespace
