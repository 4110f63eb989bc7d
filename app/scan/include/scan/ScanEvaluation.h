#pragma once
// Evaluating compiled scan steps against one instrument's bars. Indicators
// are computed with the engine's calculation routines into a small value
// matrix of six lines through six plot slots of the scanner's own: slots 1
// to 3 serve the left operand, 4 to 6 the right one.
//
// Every step of every instrument gets a Result: a rule that cannot decide
// (a "highest" or "lowest" test without a range, an operator without a
// rule) fails the step, and a time point outside the loaded bars reads 0,
// so nothing of an earlier instrument or run decides a later one.

#include <scan/ScanFormula.h>

#include <indicators/CalculateInds.h>
#include <indicators/IndicatorFiles.h>
#include <indicators/IndicatorTypes.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct IndicatorSetting;

namespace Scan {

class ScanEvaluator {
public:
    // settings: the shared indicator settings (element 0 is record 1);
    // files: the end-of-day files the rate of return and the big money
    // index read (null: those read nothing); periodFactor 1, 5 or 21.25.
    ScanEvaluator(std::span<const IndicatorSetting> settings, const indicators::IndicatorFiles* files,
                  float periodFactor);

    // The instrument to test: bars[1..n] (bars[0] unused, as the loaders
    // fill them) and its code (the file name up to its first ".").
    void setInstrument(const std::vector<PriceBar>& bars, int n, std::string code);

    // Fills both sides and Result of step s.
    void EvaluateScanStep(ScanStep& step, int operatorFlag);
    // Runs the calculation of the indicator in slot c into line c on.
    void ComputeScanIndicator(int c);

    // Evaluates steps 1..count and applies the any-of groups; true when
    // every step passed.
    bool TestInstrument(ScanStepTable& table, int count, int operatorFlag);

    // Ids 1..99 whose calculation ran since the last clearMarks(), joined
    // with ",".
    std::string indicatorList() const;
    void clearMarks() { m_marks.fill(false); }

    const indicators::IndicatorValues& values() const { return m_values; }
    std::span<indicators::IndicatorSlot> scanSlots() { return m_slots; }
    int darvasBoxCount() const { return m_darvasCount; }

private:
    double priceAt(int code, int bar) const;
    void priceSide(int code, int16_t from, int16_t to, double& value, double& high, bool& range) const;
    void indicatorSide(int code, int slot, int16_t from, int16_t to, double& value, double& high, bool& range);
    void volumeSide(int16_t from, int16_t to, double& value, double& high, bool& range) const;
    void calculateOnce(indicators::CalculateInds::Routine routine, int c);

    // A moving average of the current instrument: its slot and its column
    // before and after the calculation. The same average from the same slot
    // and column (a formula that tests an average on two days) is taken from
    // here instead of being calculated again.
    struct Calculation {
        int slot = 0;
        indicators::IndicatorSlot before;
        indicators::IndicatorSlot after;
        std::vector<float> columnBefore;
        std::vector<float> columnAfter;
    };

    std::span<const IndicatorSetting> m_settings;
    const indicators::IndicatorFiles* m_files;
    float m_periodFactor;
    const std::vector<PriceBar>* m_bars = nullptr;
    int m_n = 0;
    std::string m_code;
    indicators::BarView m_view;
    std::array<indicators::IndicatorSlot, 6> m_slots{};
    indicators::IndicatorValues m_values;
    std::vector<indicators::CalculateInds::DarvasBox> m_darvas;
    int m_darvasCount = 0;
    float m_multiplier = 1;
    std::array<bool, 100> m_marks{};
    std::vector<Calculation> m_calculations; // kept from instrument to instrument for their buffers
    std::size_t m_calculationCount = 0;      // those of the current instrument
};

// Rounds to four decimal places, halves away from zero.
double RoundTo4(double value);

} // namespace Scan
