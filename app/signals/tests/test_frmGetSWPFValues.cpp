/*
 * Checks the swing-values dialog: it shows the period, swing type and third value it is
 * constructed with, and its buttons decide what answer() returns. Plot hands back the chosen
 * values, and Third is 1 when Save is checked. Close always cancels, with SwingSize 0 and Third
 * -99, and stores the window position. The close box hands back the input unchanged.
 */
#include <signals/frmGetSWPFValues.h>

#include <common/ProgramState.h>

#include <platform/testing/shots.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using TradingSignals::SwingValues;

TEST(SwingValuesDialog, ShowsTheValuesItIsGivenAndAnswersByItsButtons)
{
    // Period 3 appears as the current text of the 9-entry combo, and type 1 checks the second
    // option.
    frmGetSWPFValues unchanged({3, 1, 0});
    EXPECT_EQ(unchanged.windowTitle(), "Get Swing Values");
    EXPECT_EQ(unchanged.labTitle->text(), "Swing Chart Settings");
    EXPECT_EQ(unchanged.cmbPeriod->count(), 9);
    EXPECT_EQ(unchanged.cmbPeriod->currentText(), "3");
    EXPECT_TRUE(unchanged.optSwingType[1]->isChecked());
    EXPECT_EQ(unchanged.optSwingType[1]->text(), "Swing with No Time Axis ");
    EXPECT_FALSE(unchanged.chkSave->isChecked());
    tqtest::keepShot(unchanged, "swing-values.png");
    unchanged.btnPlot_Click();
    EXPECT_EQ(unchanged.answer().SwingSize, 3);
    EXPECT_EQ(unchanged.answer().SwingType, 1);
    EXPECT_EQ(unchanged.answer().Third, 0);

    frmGetSWPFValues saved({9, 0, 0});
    EXPECT_TRUE(saved.optSwingType[0]->isChecked());
    // Index 4 answers a SwingSize of 5; checking Save turns Third from 0 into 1.
    saved.cmbPeriod->setCurrentIndex(4);
    saved.optSwingType[1]->setChecked(true);
    saved.chkSave->setChecked(true);
    saved.btnPlot_Click();
    EXPECT_EQ(saved.answer().SwingSize, 5);
    EXPECT_EQ(saved.answer().SwingType, 1);
    EXPECT_EQ(saved.answer().Third, 1) << "kept as the defaults";

    frmGetSWPFValues closed({4, 0, 0});
    closed.chkSave->setChecked(true);
    // Close records this position in FloatAutoPlayLeft and FloatAutoPlayTop, even though Save is
    // checked.
    closed.move(321, 123);
    closed.btnClose_Click();
    EXPECT_EQ(closed.answer().SwingSize, 0);
    EXPECT_EQ(closed.answer().SwingType, 0);
    EXPECT_EQ(closed.answer().Third, -99) << "Close always cancels";
    EXPECT_EQ(programState().FloatAutoPlayLeft, 321) << "the next floating window opens there";
    EXPECT_EQ(programState().FloatAutoPlayTop, 123);

    frmGetSWPFValues closeBox({6, 1, 0});
    closeBox.reject();
    EXPECT_EQ(closeBox.answer().SwingSize, 6) << "the close box hands the values back unchanged";
    EXPECT_EQ(closeBox.answer().SwingType, 1);
    EXPECT_EQ(closeBox.answer().Third, 0);

    frmGetSWPFValues none({0, 0, 0});
    // Period 0 selects nothing in the combo, so Plot answers a SwingSize of 0.
    none.btnPlot_Click();
    EXPECT_EQ(none.answer().SwingSize, 0) << "no period chosen";
}
