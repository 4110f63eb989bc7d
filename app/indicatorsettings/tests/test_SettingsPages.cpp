// The pages of the indicator settings window without the window: what a page
// shows from the settings records, and what storing a page writes back.

#include "FactoryArray.h"

#include <indicatorsettings/IndicatorList.h>
#include <indicatorsettings/SettingsPages.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using namespace IndicatorSettings;

// Tests that lay out a settings page from a fresh factoryArray copy of the indicator records,
// check what the page shows, then feed edited PageEntries back through RecordPage and compare the
// records before and after. LayOutPage(id, settings) builds a SettingsPage from the records.
// EntriesShownBy turns that page into the PageEntries a user would edit. RecordPage writes the
// entries into the array and returns a RecordOutcome carrying refused, message, box and
// replacement text. Every case starts from its own factory copy, so no case sees another's edits,
// and ReadBoxNumber and ShowNumber are the text conversions between boxes and values.
TEST(SettingsPages, RelativeStrengthIndexShowsItsPeriodLevelsAndWindow)
{
    const SettingsPage page = LayOutPage(1, factoryArray());
    EXPECT_EQ(page.rows[0], (PageRow{"Indicator Value", LabelLook::Bold, true, "14"}));
    EXPECT_EQ(page.rows[1], (PageRow{"Indicator Value", LabelLook::Disabled, false, "N/A"}));
    EXPECT_EQ(page.limits[0], (PageRow{"Lower Limit Line", LabelLook::Bold, true, "30"}));
    EXPECT_EQ(page.limits[1], (PageRow{"Upper Limit Line", LabelLook::Bold, true, "70"}));
    EXPECT_TRUE(page.colours[0].enabled);
    EXPECT_FALSE(page.colours[1].enabled);
    // A disabled colour swatch shows kWhiteFace, not the colour held in the record.
    EXPECT_EQ(page.colours[1].face, kWhiteFace);
    // With the average-type list disabled the page still reports index 0, so a disabled list and
    // an unmatched type (index -1) differ.
    EXPECT_FALSE(page.maTypeEnabled);
    EXPECT_EQ(page.maTypeIndex, 0);
    EXPECT_TRUE(page.optionsEnabled);
    EXPECT_EQ(page.selectedOption, 1);
    EXPECT_EQ(page.optionCaptions[0], "Display indicator over price chart");
}

// Each row names a page, the records it starts from and what it must show.
struct LayoutCase {
    // Passed to SCOPED_TRACE so a failing check names its case.
    const char* name;
    int id;
    // prepare edits the case's own fresh array before layout, and check only reads the page laid
    // out from it.
    std::function<void(IndicatorSettingsArray&)> prepare;
    std::function<void(const SettingsPage&)> check;
};

TEST(SettingsPages, PagesShowTheirRecordsFields)
{
    const LayoutCase cases[] = {
        {"moving average 3, median price", 39, [](auto& s) { s[39].Value5 = 4; },
         [](const SettingsPage& p) {
             // Value5 = 4 shows as price index 4, while the next two cases store 7 and -1 and both
             // show index 0, the first entry of the price list.
             EXPECT_TRUE(p.priceShown);
             EXPECT_EQ(p.priceIndex, 4);
             EXPECT_EQ(p.rows[2].caption, "Plot MA using");
             EXPECT_EQ(p.rows[2].label, LabelLook::Bold);
             EXPECT_EQ(p.rows[1].caption, "Horizontal Shift");
             EXPECT_EQ(p.maTypeLabel, LabelLook::Bold);
         }},
        {"moving average 3, price 7", 39, [](auto& s) { s[39].Value5 = 7; },
         [](const SettingsPage& p) { EXPECT_EQ(p.priceIndex, 0); }},
        {"moving average 4, price -1", 40, [](auto& s) { s[40].Value5 = -1; },
         [](const SettingsPage& p) { EXPECT_EQ(p.priceIndex, 0); }},
        {"multiple moving average, Hull set", 25, [](auto& s) { s[25].Value5 = 1; },
         [](const SettingsPage& p) {
             // Value5 = 1 selects option 1. The period rows then show fixed ranges as text, "3 to
             // 13" and "21 to 36", in disabled boxes.
             EXPECT_EQ(p.selectedOption, 1);
             EXPECT_TRUE(p.optionsEnabled);
             EXPECT_EQ(p.optionCaptions[1], "Plot Hull M.M.A");
             EXPECT_EQ(p.rows[0].text, "3 to 13");
             EXPECT_EQ(p.rows[1].text, "21 to 36");
             EXPECT_EQ(p.rows[2].text, "Hull");
             EXPECT_FALSE(p.rows[0].boxEnabled);
             EXPECT_TRUE(p.colours[1].enabled);
         }},
        {"MACD histogram", 9, [](auto&) {},
         [](const SettingsPage& p) {
             // The MACD histogram offers no display options, so selectedOption is -1 rather than
             // 0, and its average type shows index 2 but cannot be changed.
             EXPECT_FALSE(p.optionsEnabled);
             EXPECT_EQ(p.selectedOption, -1);
             EXPECT_FALSE(p.colours[2].enabled);
             EXPECT_EQ(p.colours[2].face, kWhiteFace);
             EXPECT_EQ(p.maTypeIndex, 2);
             EXPECT_FALSE(p.maTypeEnabled);
             EXPECT_EQ(p.rows[2].caption, "Trigger Line");
         }},
        {"MACD takes the trigger line's colour", 7, [](auto& s) { s[8].Colour = 255; },
         [](const SettingsPage& p) { EXPECT_EQ(p.colours[2], (PageColour{true, 255})); }},
        {"volume of transactions in the histogram window", 48, [](auto& s) { s[48].DisplayArea = 2; },
         [](const SettingsPage& p) {
             // With DisplayArea 2 the page selects option 1 while leaving the options disabled, so
             // this indicator's window is shown but not chosen here.
             EXPECT_EQ(p.selectedOption, 1);
             EXPECT_FALSE(p.optionsEnabled);
             EXPECT_EQ(p.rows[0].text, "Fixed");
             EXPECT_FALSE(p.rows[0].boxEnabled);
         }},
        {"ATR stop short", 75, [](auto&) {},
         [](const SettingsPage& p) {
             // On the ATR stop short page the third row reads "Lowest Low Period". The first limit
             // row holds the AR switch, explained by the note "0=ATR, 1=AR".
             EXPECT_EQ(p.rows[2].caption, "Lowest Low Period");
             EXPECT_EQ(p.rows[0].label, LabelLook::Enabled);
             EXPECT_EQ(p.limits[0].caption, "Use AR Calculations");
             EXPECT_TRUE(p.limits[0].boxEnabled);
             EXPECT_TRUE(p.noteShown);
             EXPECT_EQ(p.note, "0=ATR, 1=AR");
             EXPECT_EQ(p.selectedOption, -1);
         }},
        {"TRIX shows exponential whatever is stored", 64, [](auto& s) { s[64].Value2 = 0; },
         [](const SettingsPage& p) {
             // TRIX shows exponential (index 2) even though Value2 is 0. The list is enabled while
             // its label looks disabled.
             EXPECT_EQ(p.maTypeIndex, 2);
             EXPECT_TRUE(p.maTypeEnabled);
             EXPECT_EQ(p.maTypeLabel, LabelLook::Disabled);
         }},
        {"a stored average type the list lacks selects nothing", 6, [](auto& s) { s[6].Value2 = 3; },
         [](const SettingsPage& p) { EXPECT_EQ(p.maTypeIndex, -1); }},
        {"range indicator names its deviation colours", 42, [](auto&) {},
         [](const SettingsPage& p) {
             // The deviation-colour row has a bold caption but a disabled box showing "N/A",
             // because the colour is picked through the third swatch.
             EXPECT_EQ(p.rows[1], (PageRow{"Upper Deviation Colour", LabelLook::Bold, false, "N/A"}));
             EXPECT_TRUE(p.colours[2].enabled);
         }},
        {"big money index keeps its second colour in Value4", 83, [](auto& s) { s[83].Value4 = 65280; },
         [](const SettingsPage& p) {
             // Index 83 reads its second colour from Value4, not from the next record's Colour.
             EXPECT_EQ(p.colours[1], (PageColour{true, 65280}));
             EXPECT_EQ(p.rows[0].caption, "Index Factor");
         }},
        {"an id without a page keeps the neutral state", 59, [](auto&) {},
         [](const SettingsPage& p) { EXPECT_EQ(p, ResetPage()); }},
    };
    // Each case gets a new factory array, so a prepare step never leaks into later cases.
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        IndicatorSettingsArray settings = factoryArray();
        c.prepare(settings);
        c.check(LayOutPage(c.id, settings));
    }
}

// A Value3 of 0 is shown as the default factor "150", yet laying out the page must not write that
// default into the record.
TEST(SettingsPages, AnUnsetIndexFactorShows150WithoutChangingTheRecord)
{
    IndicatorSettingsArray settings = factoryArray();
    settings[83].Value3 = 0;
    // Copy taken before layout so the last check proves LayOutPage only reads the array.
    const IndicatorSettingsArray before = settings;
    EXPECT_EQ(LayOutPage(83, settings).rows[0].text, "150");
    EXPECT_EQ(settings, before);
}

TEST(SettingsPages, EveryListedPageStoresItsFactoryValuesUnrefused)
{
    for (const IndicatorListEntry& entry : IndicatorListEntries()) {
        SCOPED_TRACE(entry.text);
        IndicatorSettingsArray settings = factoryArray();
        // ASSERT stops at the first listed id without a page, because LayOutPage would otherwise
        // give the neutral page and the round trip below would prove nothing.
        ASSERT_TRUE(HasSettingsPage(entry.id));
        const SettingsPage page = LayOutPage(entry.id, settings);
        // Storing exactly what the page shows must be accepted silently, so factory values all lie
        // inside every range check RecordPage applies.
        const RecordOutcome outcome = RecordPage(entry.id, EntriesShownBy(page), settings);
        EXPECT_FALSE(outcome.refused) << outcome.message;
        EXPECT_EQ(outcome.message, "");
        // Storing what a page shows gives the page back.
        EXPECT_EQ(LayOutPage(entry.id, settings), page);
    }
}

// enter edits the entries shown for the factory records, and check compares the untouched factory
// array with the stored one.
struct RecordCase {
    const char* name;
    int id;
    std::function<void(PageEntries&)> enter;
    std::function<void(const IndicatorSettingsArray& before, const IndicatorSettingsArray& after)> check;
};

TEST(SettingsPages, StoringWritesThePagesFieldsOnly)
{
    const RecordCase cases[] = {
        {"relative strength index", 1,
         [](PageEntries& e) {
             // Box 0 goes to Value1, the two limits to Level1 and Level2, option 1 to DisplayArea
             // 1 and the first swatch to Colour. Expected is built from before[1] so every other
             // field must stay unchanged.
             e.boxes[0] = "9";
             e.limits = {"25", "75"};
             e.selectedOption = 1;
             e.colours[0] = 255;
         },
         [](const auto& before, const auto& after) {
             IndicatorSetting expected = before[1];
             expected.Value1 = 9;
             expected.Level1 = 25;
             expected.Level2 = 75;
             expected.DisplayArea = 1;
             expected.Colour = 255;
             EXPECT_EQ(after[1], expected);
         }},
        {"an empty limit box stores 0", 1, [](PageEntries& e) { e.limits[0] = ""; },
         [](const auto&, const auto& after) { EXPECT_EQ(after[1].Level1, 0); }},
        {"rate of return: colour and area only", 61,
         [](PageEntries& e) {
             // Rate of return stores only its colour and display area, so expected changes just
             // those two fields.
             e.colours[0] = 255;
             e.selectedOption = 0;
         },
         [](const auto& before, const auto& after) {
             IndicatorSetting expected = before[61];
             expected.Colour = 255;
             expected.DisplayArea = 0;
             EXPECT_EQ(after[61], expected);
         }},
        {"diverging momentum leaves its levels and the next colour", 22,
         [](PageEntries& e) { e.limits = {"5", "6"}; },
         [](const auto& before, const auto& after) {
             // Diverging momentum ignores typed limits and leaves record 23 untouched, though 23
             // lies within the two records a page may write.
             EXPECT_EQ(after[22].Level1, before[22].Level1);
             EXPECT_EQ(after[22].Level2, before[22].Level2);
             EXPECT_EQ(after[23], before[23]);
         }},
        {"price oscillator leaves the histogram's colour", 29, [](PageEntries& e) { e.colours = {1, 2, 3}; },
         [](const auto& before, const auto& after) { EXPECT_EQ(after[30], before[30]); }},
        {"moving average 1 stores close price", 6, [](PageEntries& e) { e.priceIndex = 3; },
         [](const auto&, const auto& after) { EXPECT_EQ(after[6].Value5, 0); }},
        {"moving average 4 stores the median price", 40, [](PageEntries& e) { e.priceIndex = 4; },
         [](const auto&, const auto& after) { EXPECT_EQ(after[40].Value5, 4); }},
        {"ATR stop long with AR calculations", 74, [](PageEntries& e) { e.limits[0] = "1"; },
         [](const auto&, const auto& after) {
             // A limit of "1" turns on AR calculations, storing Value5 1, Value3 -1 and
             // DisplayArea 0. The next case shows "2" stores Value5 0, so only exactly 1 selects
             // AR.
             EXPECT_EQ(after[74].Value5, 1);
             EXPECT_EQ(after[74].Value3, -1);
             EXPECT_EQ(after[74].DisplayArea, 0);
         }},
        {"ATR stop long with 2", 74, [](PageEntries& e) { e.limits[0] = "2"; },
         [](const auto&, const auto& after) { EXPECT_EQ(after[74].Value5, 0); }},
        {"multiple moving average, Hull set", 25, [](PageEntries& e) { e.selectedOption = 1; },
         [](const auto& before, const auto& after) {
             EXPECT_EQ(after[25].Value5, 1);
             EXPECT_EQ(after[25].Value1, before[25].Value1);
         }},
        {"crossover gives the long period to its second line", 62,
         [](PageEntries& e) { e.boxes = {"4", "40", "3"}; },
         [](const auto&, const auto& after) {
             // Boxes "4", "40", "3" store 40 in Value3 and 3 in Value6. Record 63, the second
             // line, gets the long period 40 as its Value1 and DisplayArea 0.
             EXPECT_EQ(after[62].Value3, 40);
             EXPECT_EQ(after[62].Value6, 3);
             EXPECT_EQ(after[63].Value1, 40);
             EXPECT_EQ(after[63].DisplayArea, 0);
         }},
        {"an average type the list lacks stays stored", 6, [](PageEntries& e) { e.maTypeIndex = -1; },
         [](const auto& before, const auto& after) { EXPECT_EQ(after[6].Value2, before[6].Value2); }},
        {"big money index factor 50 stores without a message", 83, [](PageEntries& e) { e.boxes[0] = "50"; },
         [](const auto&, const auto& after) { EXPECT_EQ(after[83].Value3, 50); }},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        const IndicatorSettingsArray before = factoryArray();
        IndicatorSettingsArray after = before;
        // The entries start from what the page shows for the factory records, so each case changes
        // only the fields it names.
        PageEntries entries = EntriesShownBy(LayOutPage(c.id, before));
        c.enter(entries);
        const RecordOutcome outcome = RecordPage(c.id, entries, after);
        EXPECT_FALSE(outcome.refused);
        EXPECT_EQ(outcome.message, "");
        c.check(before, after);
        // A page may write its own record and the two after it. For id 62, records 62 to 64 may
        // change and every other record must equal the factory copy.
        for (int id = 1; id <= kIndicatorRecordCount; ++id) {
            if (id < c.id || id > c.id + 2) {
                EXPECT_EQ(after[id], before[id]) << "record " << id;
            }
        }
    }
}

TEST(SettingsPages, AnIndexFactorOutsideItsRangeBecomes150AfterTheMessage)
{
    // One value below and one above the accepted 50 to 150 range.
    for (const char* typed : {"40", "151"}) {
        IndicatorSettingsArray settings = factoryArray();
        PageEntries entries = EntriesShownBy(LayOutPage(83, settings));
        entries.boxes[0] = typed;
        const RecordOutcome outcome = RecordPage(83, entries, settings);
        // Out of range here is not a refusal: the message and replacement text are reported, 150
        // is stored, and the page's other boxes are still written to Value1 and Value2.
        EXPECT_FALSE(outcome.refused);
        EXPECT_EQ(outcome.message, "A valid index factor must be between 50 and 150.");
        EXPECT_EQ(outcome.box, PageBox::Value1);
        EXPECT_EQ(outcome.replacementText, "150");
        EXPECT_EQ(settings[83].Value3, 150);
        EXPECT_EQ(settings[83].Value1, 20);
        EXPECT_EQ(settings[83].Value2, 0);
    }
}

TEST(SettingsPages, AValueOutsideWhatItsIndicatorTakesIsRefusedAndNothingStored)
{
    // Each case types one bad value into one box and names the box and message RecordPage must
    // report.
    struct Case {
        int id;
        std::size_t box;
        const char* typed;
        PageBox refused;
        const char* message;
    } cases[] = {
        {1, 0, "0", PageBox::Value1, "A valid period must be between 1 and 250."},
        {1, 0, "-14", PageBox::Value1, "A valid period must be between 1 and 250."},
        {1, 0, "abc", PageBox::Value1, "A valid period must be between 1 and 250."},
        {21, 0, "0.5", PageBox::Value1, "A valid step must be between 0.01 and 0.1."},
        {7, 2, "251", PageBox::Value3, "A valid trigger period must be between 1 and 250."},
        {10, 1, "6", PageBox::Value2, "A valid upper multiple must be between 0 and 5."},
        {41, 1, "-51", PageBox::Value2, "A valid shift must be between -50 and 50."},
    };
    for (const Case& c : cases) {
        // The trace joins the message and the typed text, since several cases share a message.
        SCOPED_TRACE(c.message + std::string(" ") + c.typed);
        IndicatorSettingsArray settings = factoryArray();
        const IndicatorSettingsArray before = settings;
        PageEntries entries = EntriesShownBy(LayOutPage(c.id, settings));
        entries.boxes[c.box] = c.typed;
        // A valid colour edit goes in with the bad box, so the final check proves a refusal stores
        // nothing at all, not even the valid fields.
        entries.colours[0] = 255;
        const RecordOutcome outcome = RecordPage(c.id, entries, settings);
        EXPECT_TRUE(outcome.refused);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.box, c.refused);
        EXPECT_EQ(settings, before);
    }
}

TEST(SettingsPages, BoxesReadTheirLeadingNumber)
{
    struct Case {
        const char* text;
        float value;
    } cases[] = {
        {"14", 14}, {"  2.5x", 2.5f}, {"-", 0}, {"", 0}, {"abc", 0}, {"-1.5.3", -1.5f}, {"1e3", 1000},
        {"1e", 1}, {"+7", 7}, {".5", 0.5f}, {"1e999", std::numeric_limits<float>::max()},
        {"-1e999", -std::numeric_limits<float>::max()}, {"1e-999", 0}, {"1e99999999999999999999", std::numeric_limits<float>::max()},
    };
    // Reads the longest leading number and ignores the rest: "  2.5x" gives 2.5, "-1.5.3" gives
    // -1.5 and "1e" gives 1. Text with no number gives 0, overflow clamps to the largest float
    // with its sign, and underflow gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(ReadBoxNumber(c.text), c.value) << '"' << c.text << '"';
    // Numbers are shown without trailing zeros, so 14 prints as "14" and 0.02f as "0.02".
    EXPECT_EQ(ShowNumber(14), "14");
    EXPECT_EQ(ShowNumber(0.02f), "0.02");
    EXPECT_EQ(ShowNumber(-20), "-20");
}

} // namespace
