// Moon-phase dates by the lunar-phase method of J. Meeus, Astronomical
// Algorithms (2nd ed., 1998): chapter 49 for the phases, chapter 7 for the
// Julian day, chapter 10 for delta T. The coefficients are the book's.

#include <tqdates/dates.h>
#include <tqmain/tqmain.h>

#include <platform/numeric.h>

#include <array>
#include <cmath>
#include <numbers>

namespace tqmain::Internal {

namespace {

// Wraps any angle into [0, 360) by taking off whole turns, negatives included: -30 gives -30 - 360
// × floor(-0.083) = 330.
double reduced(double degrees) { return degrees - 360 * std::floor(degrees / 360); }
// Reduces first, so sin and cos get an angle under one turn even when k × rate reaches thousands
// of degrees.
double radians(double degrees) { return reduced(degrees) * std::numbers::pi / 180; }

// One periodic term: coefficient x E^ePower x sin(m M + mm M' + f F + o Omega).
struct Term {
    double coefficient;
    // Power of the eccentricity factor e that the term is multiplied by; the tables use 0, 1 or 2.
    int ePower;
    // Integer multiples of M, M', F and Omega, in the order Angles holds them.
    int m, mm, f, o;
};

// The new-moon and full-moon series share their arguments; the first
// seven coefficients differ between the two.
struct SyzygyTerm {
    // Two coefficient columns: syzygySum takes newMoon for phase 0 and fullMoon for phase 2.
    double newMoon, fullMoon;
    int ePower;
    int m, mm, f, o;
};

// Summed whole for phases 0 and 2 of moonDates. Each row holds the new-moon coefficient, the
// full-moon coefficient, ePower, then the multiples of M, M', F and Omega.
constexpr std::array<SyzygyTerm, 25> kSyzygy = {{
    {-0.40720, -0.40614, 0, 0, 1, 0, 0},
    {0.17241, 0.17302, 1, 1, 0, 0, 0},
    {0.01608, 0.01614, 0, 0, 2, 0, 0},
    {0.01039, 0.01043, 0, 0, 0, 2, 0},
    {0.00739, 0.00734, 1, -1, 1, 0, 0},
    {-0.00514, -0.00515, 1, 1, 1, 0, 0},
    {0.00208, 0.00209, 2, 2, 0, 0, 0},
    {-0.00111, -0.00111, 0, 0, 1, -2, 0},
    {-0.00057, -0.00057, 0, 0, 1, 2, 0},
    {0.00056, 0.00056, 1, 1, 2, 0, 0},
    {-0.00042, -0.00042, 0, 0, 3, 0, 0},
    {0.00042, 0.00042, 1, 1, 0, 2, 0},
    {0.00038, 0.00038, 1, 1, 0, -2, 0},
    {-0.00024, -0.00024, 1, -1, 2, 0, 0},
    {-0.00017, -0.00017, 0, 0, 0, 0, 1},
    {-0.00007, -0.00007, 0, 2, 1, 0, 0},
    {0.00004, 0.00004, 0, 0, 2, -2, 0},
    {0.00004, 0.00004, 0, 3, 0, 0, 0},
    {0.00003, 0.00003, 0, 1, 1, -2, 0},
    {0.00003, 0.00003, 0, 0, 2, 2, 0},
    {-0.00003, -0.00003, 0, 1, 1, 2, 0},
    {0.00003, 0.00003, 0, -1, 1, 2, 0},
    {-0.00002, -0.00002, 0, -1, 1, -2, 0},
    {-0.00002, -0.00002, 0, 1, 3, 0, 0},
    {0.00002, 0.00002, 0, 0, 4, 0, 0},
}};

// One series shared by both quarters; moonDates adds w to it for the first quarter and subtracts w
// for the last.
constexpr std::array<Term, 25> kQuarter = {{
    {-0.62801, 0, 0, 1, 0, 0},
    {0.17172, 1, 1, 0, 0, 0},
    {-0.01183, 1, 1, 1, 0, 0},
    {0.00862, 0, 0, 2, 0, 0},
    {0.00804, 0, 0, 0, 2, 0},
    {0.00454, 1, -1, 1, 0, 0},
    {0.00204, 2, 2, 0, 0, 0},
    {-0.00180, 0, 0, 1, -2, 0},
    {-0.00070, 0, 0, 1, 2, 0},
    {-0.00040, 0, 0, 3, 0, 0},
    {-0.00034, 1, -1, 2, 0, 0},
    {0.00032, 1, 1, 0, 2, 0},
    {0.00032, 1, 1, 0, -2, 0},
    {-0.00028, 2, 2, 1, 0, 0},
    {0.00027, 1, 1, 2, 0, 0},
    {-0.00017, 0, 0, 0, 0, 1},
    {-0.00005, 0, -1, 1, -2, 0},
    {0.00004, 0, 0, 2, 2, 0},
    {-0.00004, 0, 1, 1, 2, 0},
    {0.00004, 0, -2, 1, 0, 0},
    {0.00003, 0, 1, 1, -2, 0},
    {0.00003, 0, 3, 0, 0, 0},
    {0.00002, 0, 0, 2, -2, 0},
    {0.00002, 0, -1, 1, 2, 0},
    {-0.00002, 0, 1, 3, 0, 0},
}};

// Coefficient, then the constant and the rate per lunation of the angle.
struct Planetary {
    double coefficient, constant, rate;
};

// Fourteen terms whose angles grow linearly with the lunation number k. moonDates sums them once
// and adds that one sum to all four phases.
constexpr std::array<Planetary, 14> kPlanetary = {{
    {0.000325, 299.77, 0.107408},
    {0.000165, 251.88, 0.016321},
    {0.000164, 251.83, 26.651886},
    {0.000126, 349.42, 36.412478},
    {0.000110, 84.66, 18.206239},
    {0.000062, 141.74, 53.303771},
    {0.000060, 207.14, 2.453732},
    {0.000056, 154.84, 7.306860},
    {0.000047, 34.52, 27.261239},
    {0.000042, 207.19, 0.121824},
    {0.000040, 291.34, 1.844379},
    {0.000037, 161.72, 24.198154},
    {0.000035, 239.56, 25.513099},
    {0.000023, 331.55, 3.592518},
}};

struct Angles {
    // e is a plain factor, not an angle; the other four arrive already reduced and turned into
    // radians by radians().
    double e, m, mm, f, o; // m, mm, f, o in radians
};

double termValue(double coefficient, int ePower, int m, int mm, int f, int o, const Angles& a)
{
    // pow with an exponent of 0 gives 1, so a term with ePower 0 is not scaled by e.
    return coefficient * std::pow(a.e, ePower) * std::sin(m * a.m + mm * a.mm + f * a.f + o * a.o);
}

// fullMoon only picks the coefficient column; both phases use the same arguments.
double syzygySum(bool fullMoon, const Angles& a)
{
    double sum = 0;
    for (const auto& t : kSyzygy)
        sum += termValue(fullMoon ? t.fullMoon : t.newMoon, t.ePower, t.m, t.mm, t.f, t.o, a);
    return sum;
}

double quarterSum(const Angles& a)
{
    double sum = 0;
    for (const auto& t : kQuarter)
        sum += termValue(t.coefficient, t.ePower, t.m, t.mm, t.f, t.o, a);
    return sum;
}

double julianDay(double serial)
{
    // The date and the time of day are split apart; the time comes back in at the end as fractions
    // of a day.
    auto date = tqdates::SplitSerial(tqdates::wholeDay(serial));
    auto time = tqdates::SplitTimeOfDay(serial);
    double year = date.year;
    double month = date.month;
    // January and February count as months 13 and 14 of the year before. Worked: 1 January 2000
    // 00:00 becomes year 1999, month 13; then a = 19, b = -13, days = 730134 and floor(30.6001 ×
    // 14) = 428. The sum 730134 + 428 + 1 + 1720994.5 - 13 gives 2451544.5.
    if (month <= 2) {
        year -= 1;
        month += 12;
    }
    double a = std::floor(year / 100);
    double b = 2 - a + std::floor(a / 4); // every serial of the system lies after 15 October 1582
    double days = year < 0 ? std::floor(365.25 * year - 0.75) : std::floor(365.25 * year);
    return days + std::floor(30.6001 * (month + 1)) + date.day + 1720994.5 + b + time.hour / 24.0
        + time.minute / 1440.0 + time.second / 86400.0;
}

double serialOfJulianDay(double jd)
{
    double z = std::floor(jd + 0.5);
    // The fraction is rounded to 1/10000 of a day (8.64 seconds) before the time is taken from it.
    double f = std::nearbyint((jd + 0.5 - z) * 10000) / 10000;
    double a = z;
    if (z >= 2299161) {
        double alpha = std::floor((z - 1867216.25) / 36524.25);
        a = z + 1 + alpha - std::floor(alpha / 4);
    }
    double b = a + 1524;
    double c = std::floor((b - 122.1) / 365.25);
    double d = std::floor(365.25 * c);
    double e = std::floor((b - d) / 30.6001);
    int day = static_cast<int>(b - d - std::floor(30.6001 * e));
    int month = static_cast<int>(e < 14 ? e - 1 : e - 13);
    int year = static_cast<int>(month > 2 ? c - 4716 : c - 4715);
    // Hours, minutes and seconds are each truncated, not rounded, before they reach TimeSerial.
    double hours = f * 24;
    double minutes = (hours - std::trunc(hours)) * 60;
    double seconds = (minutes - std::trunc(minutes)) * 60;
    return tqdates::TimeSerial(static_cast<int>(hours), static_cast<int>(minutes), static_cast<int>(seconds))
        + tqdates::DateSerial(year, month, day);
}

// Delta T in seconds for a whole year. One polynomial covers years before 948 and another covers
// 1601 to 1999. All other years use 102 + 102t + 25.3t², with t in centuries from 2000. From 2000
// to 2100 it also adds 0.37 × (year - 2100): 2000 gives 102 - 37 = 65 seconds and 2100 gives
// 229.3.
double deltaTSeconds(int year)
{
    double t = (year - 2000) / 100.0;
    if (year < 948)
        return 2177 + 497 * t + 44.1 * t * t;
    if (year >= 1601 && year <= 1999) {
        double y = year;
        return -183.5343 - 0.1472927 * y - 0.00003856419 * y * y + 0.00000008706996 * y * y * y;
    }
    double value = 102 + 102 * t + 25.3 * t * t;
    if (year >= 2000 && year <= 2100)
        value += 0.37 * (year - 2100);
    return value;
}

} // namespace

// Gives the serials of new moon, first quarter, full moon and last quarter, in that order. They
// belong to one lunation, picked from the serial's year and the part of that year already gone.
std::array<double, 4> moonDates(double serial)
{
    if (!(std::abs(serial) < 2147483648.0))
        serial = 0; // NaN or beyond any day serial, as the date module takes it
    int year = tqdates::SplitSerial(tqdates::wholeDay(serial)).year;
    double firstOfYear = tqdates::DateSerial(year, 1, 1);
    // k counts lunations from 2000 at 12.3685 a year, floored to a whole lunation, and the phases
    // sit at k, k + 0.25, k + 0.5 and k + 0.75. For serial 36526 (1 January 2000) k is 0. The new
    // moon's jde is then 2451550.09766, about 5.6 days after that day's Julian day of 2451544.5.
    double k = std::floor(12.3685 * (year - 2000 + (serial - firstOfYear) / 365.25));
    // t0 is k in Julian centuries and feeds only the mean phase jde.
    double t0 = k / 1236.85;

    // t is in Julian centuries from JD 2451545. It comes from the input day's Julian day rounded
    // half to even, not from k, and it drives e, the four angles and the first planetary term.
    double t = (static_cast<double>(platform::roundHalfEven(julianDay(serial))) - 2451545) / 36525;
    double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
    // e equals 1 at t = 0 and falls slowly as t grows.
    double e = 1 - 0.002516 * t - 0.0000074 * t2;

    double planetary = 0;
    for (std::size_t i = 0; i < kPlanetary.size(); ++i) {
        // Only the first planetary term has the extra -0.009173 t² in its angle.
        double angle = kPlanetary[i].constant + kPlanetary[i].rate * k - (i == 0 ? 0.009173 * t2 : 0);
        planetary += kPlanetary[i].coefficient * std::sin(radians(angle));
    }
    // Seconds divided by 86400, so delta T can come off a Julian day.
    double deltaT = deltaTSeconds(year) / 86400;

    std::array<double, 4> phases{};
    for (int i = 0; i < 4; ++i) {
        // p is the phase fraction: 0 new moon, 0.25 first quarter, 0.5 full moon, 0.75 last
        // quarter. Every angle below is taken at k + p.
        double p = i * 0.25;
        double kp = k + p;
        double jde = 2451550.09766 + 29.530588861 * kp + 0.00015437 * t0 * t0 - 0.000000150 * t0 * t0 * t0
            + 0.00000000073 * t0 * t0 * t0 * t0;
        Angles a{e,
                 radians(2.5534 + 29.1053567 * kp - 0.0000014 * t2 - 0.00000011 * t3),
                 radians(201.5643 + 385.81693528 * kp + 0.0107582 * t2 + 0.00001238 * t3 - 0.000000058 * t4),
                 radians(160.7108 + 390.67050284 * kp - 0.0016118 * t2 - 0.00000227 * t3 + 0.000000011 * t4),
                 radians(124.7746 - 1.56375588 * kp + 0.0020672 * t2 + 0.00000215 * t3)};
        double correction = 0;
        // Phases 0 and 2 use the syzygy series, with its full-moon column for phase 2. The
        // quarters use kQuarter plus w for the first quarter and minus w for the last.
        if (i == 0 || i == 2) {
            correction = syzygySum(i == 2, a);
        } else {
            double w = 0.00306 - 0.00038 * e * std::cos(a.m) + 0.00026 * std::cos(a.mm) - 0.00002 * std::cos(a.mm - a.m)
                + 0.00002 * std::cos(a.mm + a.m) + 0.00002 * std::cos(2 * a.f);
            correction = quarterSum(a) + (i == 1 ? w : -w);
        }
        // Delta T, in days, is taken off the corrected Julian day before it goes back to a serial.
        phases[i] = serialOfJulianDay(jde + correction + planetary - deltaT);
    }
    return phases;
}

} // namespace tqmain::Internal

// Each output pointer may be null, and only the non-null ones are written, in moonDates' phase
// order.
void GetMoonDates(double serial, double* newMoon, double* firstQuarter, double* fullMoon, double* lastQuarter)
{
    auto phases = tqmain::Internal::moonDates(serial);
    double* out[4] = {newMoon, firstQuarter, fullMoon, lastQuarter};
    for (int i = 0; i < 4; ++i)
        if (out[i])
            *out[i] = phases[i];
}
