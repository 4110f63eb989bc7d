/*
 * Tests the colour settings dialog, which lists chart elements by name and edits the shared
 * SettingsStore. Picking a swatch writes its value straight into the Colours entry of the selected
 * element. Only OK copies day bar colours into DayBarColours, and only OK with chkSaveChanges
 * ticked writes C_Set.Dat to the test folder. Elements() maps list rows to Colours entries, and
 * Swatches() holds the palette.
 */
#include "CommonFixture.h"

#include <chartdialogs/frmColourSettings.h>

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsFiles.h>
#include <indicatorsettings/SettingsStore.h>

#include <platform/files.h>

#include <QCheckBox>
#include <QListWidget>

using namespace ColourSettings;

namespace {

// Equals Swatches()[3], the swatch these tests pick by index 3.
constexpr int32_t kRed = 255;

class ColourSettingsTest : public CommonFixture {
protected:
    // Every test starts from the factory colour table, so expectations can be compared with a copy
    // taken before any change.
    ColourSettingsTest() { FactorySettings::DefaultColourSettings(m_store); }

    // Selects the one list row whose text matches exactly; a missing or duplicated name fails the
    // test.
    static void choose(frmColourSettings& window, const char* element)
    {
        const auto items = window.lstSystemColours->findItems(element, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        window.lstSystemColours->setCurrentItem(items.front());
    }
    std::string colourFile() const { return IndicatorSettings::SettingsFilePath(m_dir.path(), "C_Set.Dat"); }

    SettingsStore m_store;
};

TEST_F(ColourSettingsTest, ElementsAndSwatches)
{
    // Entries are Colours indices, not row numbers: row 26 maps to entry 35, entry 30 is never
    // used, and the last entry is 47.
    EXPECT_EQ(Elements().front().entry, 1);
    EXPECT_STREQ(Elements()[26].text, "Arrow Colour - Enter Short");
    EXPECT_EQ(Elements()[26].entry, 35);
    EXPECT_EQ(Elements().back().entry, 47);
    for (const auto& element : Elements())
        EXPECT_TRUE(element.entry != 30 && element.entry < 48) << element.text;
    EXPECT_EQ(Swatches()[3], 255);
    // Swatch values pack three bytes as low + middle × 256 + high × 65536.
    EXPECT_EQ(Swatches()[8], 192 + 64 * 256);
    EXPECT_EQ(Swatches()[15], 128 * 65536);
}

TEST_F(ColourSettingsTest, ASwatchChangesTheTableAtOnceAndOkTheDayBars)
{
    frmColourSettings window(m_store, nullptr);
    EXPECT_EQ(window.lstSystemColours->count(), kElementCount);
    EXPECT_EQ(window.lstSystemColours->currentRow(), -1);
    const SettingsStore before = m_store;
    // With no row selected, a swatch click changes nothing.
    window.Picture1_Click(3);
    EXPECT_EQ(m_store.Colours, before.Colours) << "no element chosen";

    choose(window, "Friday Bar");
    EXPECT_EQ(window.sampleColour(), m_store.Colours[13]);
    window.Picture1_Click(3);
    EXPECT_EQ(m_store.Colours[13], kRed);
    EXPECT_EQ(window.sampleColour(), kRed);
    choose(window, "Arrow Colour - Enter Short");
    window.Picture1_Click(7);
    EXPECT_EQ(m_store.Colours[35], 255 * 65536);
    EXPECT_EQ(m_store.Colours[27], before.Colours[27]);
    EXPECT_EQ(m_store.DayBarColours, before.DayBarColours) << "not before OK";

    // OK copies the Friday Bar colour (entry 13) into DayBarColours[6].
    window.btnOK_Click();
    EXPECT_EQ(m_store.DayBarColours[6], kRed);
    EXPECT_FALSE(platform::fileExists(colourFile())) << "without the tick nothing is saved";
}

TEST_F(ColourSettingsTest, OkWithTheTickSavesTheTable)
{
    frmColourSettings window(m_store, nullptr);
    choose(window, "X and Y Axis");
    window.Picture1_Click(2);
    window.chkSaveChanges->setChecked(true);
    window.btnOK_Click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(platform::fileSize(colourFile()), 200);
    SettingsStore reread;
    EXPECT_TRUE(IndicatorSettings::LoadColourSettings(reread, m_dir.path()).ok());
    EXPECT_EQ(reread.Colours, m_store.Colours);
}

TEST_F(ColourSettingsTest, CancelKeepsTheColourAndResetRestoresTheFactory)
{
    const SettingsStore factory = m_store;
    {
        frmColourSettings window(m_store, nullptr);
        choose(window, "Monday Bar");
        window.Picture1_Click(3);
        // Cancel does not undo the swatch, which was already written to the store; it only skips
        // the day bar copy.
        window.btnCancel_Click();
    }
    EXPECT_EQ(m_store.Colours[9], kRed);
    EXPECT_EQ(m_store.DayBarColours, factory.DayBarColours);

    frmColourSettings window(m_store, nullptr);
    choose(window, "Monday Bar");
    // Resets the table to the factory colours, clears the selection and turns the sample white.
    window.btnRecordChanges_Click();
    EXPECT_EQ(m_store.Colours, factory.Colours);
    EXPECT_EQ(window.lstSystemColours->currentRow(), -1);
    EXPECT_EQ(window.sampleColour(), 0xFFFFFF);
}

} // namespace
