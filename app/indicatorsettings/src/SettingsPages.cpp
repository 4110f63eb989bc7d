/*
 * Drives the indicator settings page. For each indicator id, buildPage produces a PagePlan naming
 * which rows, limit boxes, colour buttons, moving-average list, price list and display options the
 * page shows, and which record fields each control binds. LayOutPage turns the plan and the
 * current settings into a SettingsPage for display, and EntriesShownBy copies what a page shows
 * into PageEntries. RecordPage checks those entries against the catalogue's parameter ranges and
 * then writes every planned Store back into the records, while ReadBoxNumber and ShowNumber
 * convert between box text and floats. An id without a plan gets a reset page and stores nothing.
 */
#include <indicatorsettings/SettingsPages.h>

#include <indicators/IndicatorCatalogue.h>

#include <platform/numeric.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

namespace IndicatorSettings {
namespace {

// Value1 to Value6 must stay consecutive, because get, set and parameterRange turn them into field
// numbers 1 to 6 by subtraction.
enum class Field : uint8_t { None, Value1, Value2, Value3, Value4, Value5, Value6, Level1, Level2, Colour, Area };

// Where a page entry comes from when it is stored.
enum class Source : uint8_t {
    // Box1 to Box3 and Colour1 to Colour3 must each stay consecutive, because the builder and
    // RecordPage reach them by offset from the first.
    Box1, Box2, Box3, Lower, Upper,
    Colour1, Colour2, Colour3,
    MaType, Price,
    AreaOption,  // 0 for the first display option, else 1
    LowerIsOne,  // 1 when the lower limit box reads exactly 1, else 0
    PeriodSet,   // the multiple moving average's option: 0 Guppy, 1 Hull
    Constant,
};

// A field of record id + line.
struct Binding {
    int line = 0;
    Field field = Field::None;
};

struct RowPlan {
    const char* caption = nullptr; // null: the row's neutral caption
    LabelLook look = LabelLook::Disabled;
    Binding shows;                 // the field the box shows and edits
    // Text shown in the row without enabling its box, as used for the fixed indicators.
    const char* fixedText = nullptr;
};

struct Store {
    Source source;
    Binding to;
    // Read only when source is Constant.
    float constant = 0;
};

enum class MaTypeKind : uint8_t {
    Neutral,
    Active,            // label bold, list enabled, showing the stored type
    ExponentialFixed,  // "Exponential" in a disabled list
    ExponentialOpen,   // "Exponential" whatever is stored, list enabled, label neutral
};

// FromArea selects the option that matches the record's area, First and Second fix the choice, and
// PeriodSet swaps in the moving-average set captions.
enum class OptionRule : uint8_t { Cleared, FromArea, First, Second, PeriodSet };

struct PagePlan {
    std::array<RowPlan, 3> rows{};
    std::array<RowPlan, 2> limits{};
    std::array<Binding, 3> colours{};
    MaTypeKind maType = MaTypeKind::Neutral;
    Binding maTypeShows;
    bool price = false;
    bool optionsEnabled = false;
    OptionRule option = OptionRule::Cleared;
    const char* note = nullptr;
    bool indexFactor = false; // the big money index's validated factor in box 1
    // RecordPage applies these in order, so a later store to the same field overwrites an earlier
    // one.
    std::vector<Store> stores;
};

bool isOneOf(int id, std::initializer_list<int> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

const std::initializer_list<int> singleValueIds{1, 16, 17, 18, 19, 20, 24, 27, 32, 33, 34, 35, 36, 37, 41, 50, 80};
const std::initializer_list<int> fixedIds{28, 31, 48, 49, 55, 61, 78, 79, 84, 85};

constexpr float kFactorMinimum = 50;
constexpr float kFactorMaximum = 150;
constexpr const char* kFactorMessage = "A valid index factor must be between 50 and 150.";

// Builds the page of one id; the helpers bind a control for both showing and
// storing.
class PlanBuilder {
public:
    PagePlan plan;

    // row counts from 1; box n is stored from Source Box1 + n - 1, always into the head record.
    void box(int row, Field field, const char* caption = nullptr, LabelLook look = LabelLook::Bold)
    {
        plan.rows[std::size_t(row - 1)] = {caption, look, {0, field}};
        plan.stores.push_back({Source(int(Source::Box1) + row - 1), {0, field}});
    }
    void limit(int row, Field field, const char* caption = nullptr, LabelLook look = LabelLook::Bold)
    {
        plan.limits[std::size_t(row - 1)] = {caption, look, {0, field}};
        // Limit row 1 is the lower box, and any other row is the upper box.
        plan.stores.push_back({row == 1 ? Source::Lower : Source::Upper, {0, field}});
    }
    // A caption with no box bound, so nothing is stored for it.
    void label(int row, const char* caption) { plan.rows[std::size_t(row - 1)] = {caption, LabelLook::Bold, {}}; }
    void colour(int button, int line = 0, Field field = Field::Colour)
    {
        plan.colours[std::size_t(button - 1)] = {line, field};
        plan.stores.push_back({Source(int(Source::Colour1) + button - 1), {line, field}});
    }
    void maType(Field field)
    {
        plan.maType = MaTypeKind::Active;
        plan.maTypeShows = {0, field};
        plan.stores.push_back({Source::MaType, {0, field}});
    }
    void exponentialOpen()
    {
        plan.maType = MaTypeKind::ExponentialOpen;
        // The list's choice is stored into Value2, although the page always opens showing the
        // exponential entry.
        plan.stores.push_back({Source::MaType, {0, Field::Value2}});
    }
    // The display options show the area; stored only when store is set.
    void area(bool enabled, bool store = true)
    {
        plan.option = OptionRule::FromArea;
        plan.optionsEnabled = enabled;
        // With store false, the options only show the area and the page leaves DisplayArea
        // unchanged.
        if (store)
            plan.stores.push_back({Source::AreaOption, {0, Field::Area}});
    }
    void fixedOption(OptionRule rule) { plan.option = rule; }
    void constant(Field field, float value, int line = 0) { plan.stores.push_back({Source::Constant, {line, field}, value}); }
    void also(Source source, int line, Field field) { plan.stores.push_back({source, {line, field}}); }
};

using F = Field;

// The page of every id the indicator list offers; an id without one gets an
// empty plan.
bool buildPage(int id, PagePlan& out)
{
    PlanBuilder b;
    if (isOneOf(id, singleValueIds)) {
        b.box(1, F::Value1);
        b.colour(1);
        if (isOneOf(id, {1, 36, 50})) {
            b.limit(1, F::Level1);
            b.limit(2, F::Level2);
        }
        // Id 41 adds a shift box, and the call below keeps its display options disabled.
        if (id == 41)
            b.box(2, F::Value6, "Horizontal Shift");
        b.area(id != 41);
    } else if (isOneOf(id, {2, 4, 22})) {
        b.box(1, F::Value1);
        b.colour(1);
        b.box(2, F::Value2, "Stochastic K%");
        b.box(3, F::Value3, "Stochastic D%");
        b.area(true);
        if (id != 22) {
            b.colour(2, 1);
            b.limit(1, F::Level1);
            b.limit(2, F::Level2);
        }
    } else if (isOneOf(id, {6, 23, 38, 39, 40, 66})) {
        b.maType(F::Value2);
        b.box(1, F::Value1);
        b.box(2, F::Value6, "Horizontal Shift");
        b.colour(1);
        if (id == 39 || id == 40) {
            b.plan.price = true;
            b.label(3, "Plot MA using");
            // The price list's choice goes to Value5. Apart from id 66, the other ids of this
            // branch store a constant 0 there.
            b.also(Source::Price, 0, F::Value5);
        } else if (id == 66) {
            b.area(true);
        } else {
            b.constant(F::Value5, 0);
        }
    } else if (id == 7 || id == 9) {
        b.plan.maType = MaTypeKind::ExponentialFixed;
        b.box(1, F::Value1, "MACD Value 1");
        b.box(2, F::Value2, "MACD Value 2");
        b.box(3, F::Value3, "Trigger Line");
        b.constant(F::Value4, 1);
        b.colour(1);
        if (id == 7) {
            b.colour(3, 1);
            b.area(true);
        }
    } else if (id == 10 || id == 13) {
        b.box(1, F::Value1);
        b.colour(1);
        b.box(2, F::Value3, id == 10 ? "Std Move Upper Band" : "Percentage Move Up");
        b.colour(2, 1);
        b.box(3, F::Value4, id == 10 ? "Std Move Lower Band" : "Percentage Move Dwn");
        b.colour(3, 2);
        b.maType(F::Value2);
        b.limit(1, F::Value6, "Horizontal Shift");
    } else if (id == 21) {
        b.box(1, F::Value1);
        b.box(2, F::Value2);
        b.colour(1);
    } else if (id == kMultipleMovingAverageId) {
        b.maType(F::Value2);
        b.plan.option = OptionRule::PeriodSet;
        b.plan.optionsEnabled = true;
        b.also(Source::PeriodSet, 0, F::Value5);
        b.colour(1);
        b.colour(2, 1);
    } else if (isOneOf(id, fixedIds)) {
        // No box is bound, so the row shows the fixed text and no typed value is stored.
        b.plan.rows[0].fixedText = "Fixed";
        b.colour(1);
        if (isOneOf(id, {48, 49, 79, 84})) {
            b.fixedOption(OptionRule::Second);
            if (id != 84)
                b.constant(F::Area, kAreaHistogramWindow);
        } else {
            b.area(true);
        }
    } else if (id == 29 || id == 30) {
        b.maType(F::Value2);
        b.box(1, F::Value1, "Short Term MA");
        b.box(2, F::Value3, "Long Term MA");
        b.colour(1);
        if (id == 29)
            b.area(true);
    } else if (id == 42 || id == 45) {
        b.box(1, F::Value1);
        b.colour(1);
        b.colour(2, 1);
        b.label(2, "Upper Deviation Colour");
        b.colour(3, 2);
        b.label(3, "Lower Deviation Colour");
        // Puts the head and both following records of the group on the price pane.
        for (int line = 0; line < 3; ++line)
            b.constant(F::Area, kAreaPricePane, line);
    } else if (id == 62) {
        b.maType(F::Value2);
        b.box(1, F::Value1, "Short Term MA");
        b.box(2, F::Value3, "Long Term MA");
        b.box(3, F::Value6, "Long Term Horiz Shift");
        // The Box2 value is also written into the next record's Value1, so after storing, that
        // line's Value1 equals the head's Value3.
        b.also(Source::Box2, 1, F::Value1);
        b.colour(1);
        b.colour(2, 1);
        b.constant(F::Area, kAreaPricePane);
        b.constant(F::Area, kAreaPricePane, 1);
    } else if (id == 64) {
        b.exponentialOpen();
        b.box(1, F::Value1, "TRIX Value");
        b.box(2, F::Value3, "Trigger Line");
        b.colour(1);
        b.colour(2, 1);
        b.area(true);
    } else if (id == 67 || id == 68) {
        b.exponentialOpen();
        b.box(1, F::Value1, "Elder Ray Value");
        b.colour(1);
    } else if (id == 70) {
        b.box(1, F::Value1, "Short Term LRI");
        b.colour(1);
        b.box(2, F::Value3, "Long Term LRI");
        b.colour(2, 1);
        b.box(3, F::Value6, "Long LRI Horiz Shift");
        b.fixedOption(OptionRule::First);
        b.constant(F::Value2, 1);
        b.constant(F::Area, kAreaPricePane);
    } else if (id == 74 || id == 75) {
        b.box(1, F::Value1, "Average True Range Period", LabelLook::Enabled);
        b.colour(1);
        b.box(2, F::Value2, "ATR Multiple", LabelLook::Enabled);
        b.box(3, F::Value4, id == 74 ? "Highest High Period" : "Lowest Low Period", LabelLook::Enabled);
        // Set directly instead of through limit(), so the box shows Value5 but the stored value
        // comes from the LowerIsOne rule, not from the typed number.
        b.plan.limits[0] = {"Use AR Calculations", LabelLook::Enabled, {0, F::Value5}};
        b.also(Source::LowerIsOne, 0, F::Value5);
        b.plan.note = "0=ATR, 1=AR";
        b.constant(F::Value3, id == 74 ? -1.0f : 0.0f);
        b.constant(F::Area, kAreaPricePane);
    } else if (id == 81) {
        b.box(1, F::Value1, "Average True Range Period", LabelLook::Enabled);
        b.colour(1);
        b.box(2, F::Value4, "ATR Multiple", LabelLook::Enabled);
        b.box(3, F::Value2, "Moving Average Period", LabelLook::Enabled);
        b.fixedOption(OptionRule::First);
        b.maType(F::Value3);
    } else if (id == 82) {
        b.box(1, F::Value1, "Average True Range Period", LabelLook::Enabled);
        b.colour(1);
        b.box(2, F::Value2, "ATR Multiple", LabelLook::Enabled);
        b.box(3, F::Value3, "Highest High Period", LabelLook::Enabled);
        b.fixedOption(OptionRule::First);
    } else if (id == 83) {
        b.box(1, F::Value3, "Index Factor");
        b.plan.indexFactor = true;
        b.colour(1);
        b.colour(2, 0, F::Value4); // this indicator keeps its second colour in Value4
        b.fixedOption(OptionRule::First);
        b.constant(F::Value1, 20);
        b.constant(F::Value2, 0);
    } else if (id == 88) {
        b.plan.maType = MaTypeKind::ExponentialFixed;
        b.box(1, F::Value1, "ROC Value");
        b.box(2, F::Value2, "MA Factor");
        b.colour(1);
        b.area(true);
    } else {
        // Ids with no page leave out untouched.
        return false;
    }
    out = std::move(b.plan);
    return true;
}

bool isValueField(Field field)
{
    return field >= Field::Value1 && field <= Field::Value6;
}

float get(const IndicatorSetting& record, Field field)
{
    switch (field) {
    case Field::Level1: return record.Level1;
    case Field::Level2: return record.Level2;
    case Field::Colour: return record.Colour;
    case Field::Area: return float(record.DisplayArea);
    case Field::None: return 0;
    // Value fields map to value numbers 1 to 6 by their place in Field.
    default: return record.value(int(field) - int(Field::Value1) + 1);
    }
}

void set(IndicatorSetting& record, Field field, float value)
{
    switch (field) {
    case Field::Level1: record.Level1 = value; break;
    case Field::Level2: record.Level2 = value; break;
    case Field::Colour: record.Colour = value; break;
    // The area is converted to an integer through platform::toInt32.
    case Field::Area: record.DisplayArea = platform::toInt32(value); break;
    case Field::None: break;
    default: record.value(int(field) - int(Field::Value1) + 1) = value; break;
    }
}

int wholeNumber(float value)
{
    return platform::toInt32(value);
}

void showRow(PageRow& row, const RowPlan& plan, const IndicatorSettingsArray& settings, int id)
{
    // A null caption keeps the neutral caption that ResetPage put in the row.
    if (plan.caption)
        row.caption = plan.caption;
    row.label = plan.look;
    if (plan.fixedText)
        row.text = plan.fixedText;
    if (plan.shows.field != Field::None) {
        row.boxEnabled = true;
        // A bound field's number replaces any fixed text in the box.
        row.text = ShowNumber(get(settings[id + plan.shows.line], plan.shows.field));
    }
}

int optionFromArea(int32_t area)
{
    // Only the price pane (0) and the indicator window (1) select an option; any other area gives
    // -1, no selection.
    return area == kAreaPricePane ? 0 : area == kAreaIndicatorWindow ? 1 : -1;
}

PageBox boxOf(Source source)
{
    switch (source) {
    case Source::Box1: return PageBox::Value1;
    case Source::Box2: return PageBox::Value2;
    case Source::Box3: return PageBox::Value3;
    case Source::Lower: return PageBox::LowerLimit;
    case Source::Upper: return PageBox::UpperLimit;
    // Sources that do not read a typed box give None, which RecordPage's range check skips.
    default: return PageBox::None;
    }
}

const std::string& boxText(const PageEntries& entries, PageBox box)
{
    switch (box) {
    case PageBox::Value1: return entries.boxes[0];
    case PageBox::Value2: return entries.boxes[1];
    case PageBox::Value3: return entries.boxes[2];
    case PageBox::LowerLimit: return entries.limits[0];
    // Any other box, None included, reads the upper limit text.
    default: return entries.limits[1];
    }
}

// The range the indicator's calculation takes for a value field of its
// head record, from the catalogue; null when the catalogue names none.
const indicators::IndicatorParameter* parameterRange(int id, Field field)
{
    // Only value fields have catalogue ranges, so levels, colour and area are never range-checked.
    const indicators::CatalogueEntry* entry = indicators::findIndicator(id);
    if (!entry || !isValueField(field))
        return nullptr;
    const int number = int(field) - int(Field::Value1) + 1;
    for (const indicators::IndicatorParameter& parameter : entry->parameters)
        if (parameter.field == number)
            return &parameter;
    return nullptr;
}

// True when a number text (sign, digits, one point, exponent) is below one
// in size: its leading digit stands right of the point.
bool magnitudeBelowOne(std::string_view number)
{
    // "0.05" has its point at 1 and first nonzero digit at 3, so leading is -2 and it is below
    // one. "12e-1" has leading 1 and exponent -1, summing to 0, so it is not below one.
    const std::size_t e = number.find_first_of("eE");
    std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        if (!digits.empty() && digits.front() == '+')
            digits.remove_prefix(1);
        if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc())
            exponent = !digits.empty() && digits.front() == '-' ? -(1LL << 40) : (1LL << 40);
    }
    if (!mantissa.empty() && mantissa.front() == '-')
        mantissa.remove_prefix(1);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t firstDigit = mantissa.find_first_of("123456789");
    // With no nonzero digit the number is zero, which counts as below one.
    if (firstDigit == std::string_view::npos)
        return true;
    const long long leading = firstDigit < point ? (long long)(point - firstDigit) - 1
                                                 : -(long long)(firstDigit - point);
    return leading + exponent < 0;
}

std::string rangeMessage(const indicators::IndicatorParameter& parameter)
{
    return "A valid " + std::string(parameter.name) + " must be between " + ShowNumber(parameter.minimum) + " and "
           + ShowNumber(parameter.maximum) + ".";
}

} // namespace

SettingsPage ResetPage()
{
    SettingsPage page;
    // Every row starts with the shared value caption, so a plan names only the captions it
    // changes.
    for (PageRow& row : page.rows)
        row.caption = kIndicatorValueCaption;
    page.limits[0].caption = kLowerLimitCaption;
    page.limits[1].caption = kUpperLimitCaption;
    page.optionCaptions = {kDisplayOptionCaptions[0], kDisplayOptionCaptions[1]};
    return page;
}

bool HasSettingsPage(int id)
{
    PagePlan plan;
    // Builds the plan and discards it; the result is true exactly for the ids buildPage knows.
    return buildPage(id, plan);
}

std::array<const char*, 3> PeriodSetTexts(int option)
{
    // Any option other than 0 gives the Hull texts.
    if (option == 0)
        return {"3 to 15", "35 to 60", "Guppy"};
    return {"3 to 13", "21 to 36", "Hull"};
}

SettingsPage LayOutPage(int id, const IndicatorSettingsArray& settings)
{
    SettingsPage page = ResetPage();
    PagePlan plan;
    // An unknown id gets the reset page with nothing bound.
    if (!buildPage(id, plan))
        return page;
    const IndicatorSetting& head = settings[id];

    for (std::size_t n = 0; n < 3; ++n)
        showRow(page.rows[n], plan.rows[n], settings, id);
    for (std::size_t n = 0; n < 2; ++n)
        showRow(page.limits[n], plan.limits[n], settings, id);
    // A factor never set shows the factory 150; the record keeps its 0 until
    // the page is stored, so a cancelled window leaves the settings as they
    // were.
    if (plan.indexFactor && head.Value3 == 0)
        page.rows[0].text = ShowNumber(kFactorMaximum);

    // Unbound buttons keep the reset page's face; bound ones show the record's colour converted to
    // an integer.
    for (std::size_t n = 0; n < 3; ++n)
        if (plan.colours[n].field != Field::None)
            page.colours[n] = {true, wholeNumber(get(settings[id + plan.colours[n].line], plan.colours[n].field))};

    switch (plan.maType) {
    case MaTypeKind::Neutral:
        break;
    case MaTypeKind::Active: {
        page.maTypeLabel = LabelLook::Bold;
        page.maTypeEnabled = true;
        // The list index is the stored type plus one, so a stored -1 selects entry 0. A result
        // outside the list shows no selection (-1), and RecordPage then leaves the field as
        // stored.
        const int index = wholeNumber(get(head, plan.maTypeShows.field)) + 1;
        page.maTypeIndex = index >= 0 && index < int(kMovingAverageTypes.size()) ? index : -1;
        break;
    }
    case MaTypeKind::ExponentialFixed:
        // Both exponential kinds select list entry 2 whatever the record holds; only the open kind
        // also enables the list.
        page.maTypeIndex = 2;
        break;
    case MaTypeKind::ExponentialOpen:
        page.maTypeIndex = 2;
        page.maTypeEnabled = true;
        break;
    }

    if (plan.price) {
        page.priceShown = true;
        // A Value5 outside 0 to 4 shows the first price entry.
        page.priceIndex = head.Value5 >= 0 && head.Value5 <= 4 ? wholeNumber(head.Value5) : 0;
    }
    if (plan.note) {
        page.noteShown = true;
        page.note = plan.note;
    }

    // The enabled state comes from the plan alone, even for rules that fix the selection.
    page.optionsEnabled = plan.optionsEnabled;
    switch (plan.option) {
    case OptionRule::Cleared:
        break;
    case OptionRule::FromArea:
        page.selectedOption = optionFromArea(head.DisplayArea);
        break;
    case OptionRule::First:
        page.selectedOption = 0;
        break;
    case OptionRule::Second:
        page.selectedOption = 1;
        break;
    case OptionRule::PeriodSet: {
        page.optionCaptions = {"Plot Guppy M.M.A", "Plot Hull M.M.A"};
        // Any nonzero Value5 selects Hull, and the rows then show that set's fixed period ranges
        // instead of numbers.
        page.selectedOption = head.Value5 == 0 ? 0 : 1;
        const auto texts = PeriodSetTexts(page.selectedOption);
        for (std::size_t n = 0; n < 3; ++n)
            page.rows[n].text = texts[n];
        break;
    }
    }
    return page;
}

PageEntries EntriesShownBy(const SettingsPage& page)
{
    PageEntries entries;
    for (std::size_t n = 0; n < 3; ++n) {
        // Copies the page's current texts, colours and selections one for one into the shape
        // RecordPage reads.
        entries.boxes[n] = page.rows[n].text;
        entries.colours[n] = page.colours[n].face;
    }
    entries.limits = {page.limits[0].text, page.limits[1].text};
    entries.maTypeIndex = page.maTypeIndex;
    entries.priceIndex = page.priceIndex;
    entries.selectedOption = page.selectedOption;
    return entries;
}

RecordOutcome RecordPage(int id, const PageEntries& entries, IndicatorSettingsArray& settings)
{
    PagePlan plan;
    if (!buildPage(id, plan))
        return {};
    RecordOutcome outcome;

    // Every typed value is checked before any is stored: a value outside
    // what the calculation takes never reaches the settings.
    for (const Store& store : plan.stores) {
        const PageBox box = boxOf(store.source);
        // Skips stores that do not come from a typed box, stores into later records of the group,
        // and the index factor, which has its own check below.
        if (box == PageBox::None || store.to.line != 0 || (plan.indexFactor && box == PageBox::Value1))
            continue;
        const indicators::IndicatorParameter* range = parameterRange(id, store.to.field);
        const float value = ReadBoxNumber(boxText(entries, box));
        // The first failing value returns at once with its box and nothing stored. With a
        // catalogue range of 1 to 100, a box reading 0 stops here.
        if (range && (value < range->minimum || value > range->maximum))
            return {true, rangeMessage(*range), box, {}};
    }

    std::array<float, 3> boxes{};
    for (std::size_t n = 0; n < 3; ++n)
        boxes[n] = ReadBoxNumber(entries.boxes[n]);
    // An index factor outside 50 to 150, or a box that reads as 0, is replaced with 150. The
    // outcome carries the message and the text to show, yet every store still runs.
    if (plan.indexFactor && (boxes[0] < kFactorMinimum || boxes[0] > kFactorMaximum)) {
        outcome = {false, kFactorMessage, PageBox::Value1, ShowNumber(kFactorMaximum)};
        boxes[0] = kFactorMaximum;
    }

    for (const Store& store : plan.stores) {
        float value = 0;
        switch (store.source) {
        case Source::Box1:
        case Source::Box2:
        case Source::Box3:
            value = boxes[std::size_t(int(store.source) - int(Source::Box1))];
            break;
        case Source::Lower:
            value = ReadBoxNumber(entries.limits[0]);
            break;
        case Source::Upper:
            value = ReadBoxNumber(entries.limits[1]);
            break;
        case Source::Colour1:
        case Source::Colour2:
        case Source::Colour3:
            value = float(entries.colours[std::size_t(int(store.source) - int(Source::Colour1))]);
            break;
        case Source::MaType:
            // A type the list does not hold stays as it was stored.
            if (entries.maTypeIndex < 0)
                continue;
            value = float(entries.maTypeIndex - 1);
            break;
        case Source::Price:
            // A price list with no selection leaves Value5 as stored.
            if (entries.priceIndex < 0)
                continue;
            value = float(entries.priceIndex);
            break;
        case Source::AreaOption:
        case Source::PeriodSet:
            // Any option other than the first, -1 included, stores 1.
            value = entries.selectedOption == 0 ? 0.0f : 1.0f;
            break;
        case Source::LowerIsOne:
            // Only exactly 1 stores 1; any other number, such as 2 or 0.5, stores 0.
            value = ReadBoxNumber(entries.limits[0]) == 1 ? 1.0f : 0.0f;
            break;
        case Source::Constant:
            value = store.constant;
            break;
        }
        set(settings[id + store.to.line], store.to.field, value);
    }
    return outcome;
}

float ReadBoxNumber(std::string_view text)
{
    // Reads a leading number and ignores any trailing text. It accepts leading blanks, an optional
    // sign, digits with at most one point, and an exponent only when the exponent has digits. "
    // 12.5kg" gives 12.5, "3e" gives 3, and "abc" or "." gives 0.
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    const std::size_t start = pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    std::size_t digits = 0;
    bool point = false;
    for (; pos < text.size(); ++pos) {
        if (text[pos] >= '0' && text[pos] <= '9')
            ++digits;
        else if (text[pos] == '.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return 0;
    std::size_t end = pos;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t exponent = pos + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        std::size_t exponentEnd = exponent;
        while (exponentEnd < text.size() && text[exponentEnd] >= '0' && text[exponentEnd] <= '9')
            ++exponentEnd;
        if (exponentEnd > exponent)
            end = exponentEnd;
    }
    std::string number(text.substr(start, end - start));
    // from_chars takes no leading plus sign, so it is dropped here; a leading minus is kept.
    if (number.front() == '+')
        number.erase(0, 1);
    double value = 0;
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: far beyond a single either
        // way. A value below one in size underflows to 0.
        const bool belowOne = magnitudeBelowOne(number);
        value = belowOne ? 0.0 : (number.front() == '-' ? -HUGE_VAL : HUGE_VAL);
    }
    constexpr double largest = std::numeric_limits<float>::max();
    // Values beyond float range are clamped to the largest float of that sign instead of becoming
    // infinity, so "1e39" reads as about 3.4e38.
    return float(std::clamp(value, -largest, largest));
}

std::string ShowNumber(float value)
{
    return platform::generalNumber(value);
}

} // namespace IndicatorSettings
