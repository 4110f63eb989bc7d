#pragma once
// Field values as the record sets hand them out: null-aware, and holding the
// few kinds the databases store. Booleans follow the convention the stored
// files use (-1 true, 0 false); money kept as Currency is a whole number of
// ten-thousandths so sums never drift.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace platform::db {

class Currency {
public:
    constexpr Currency() = default;
    static constexpr Currency fromRaw(int64_t tenThousandths) { return Currency(tenThousandths); }
    // Rounds to the nearest ten-thousandth, halves to even.
    static Currency fromDouble(double amount);

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return static_cast<double>(m_raw) / 10000.0; }

    // A sum or difference beyond the range (only a damaged file's amounts
    // come near it) is held at the range's end, as fromDouble holds an
    // amount beyond it.
    constexpr Currency operator+(Currency other) const
    {
        int64_t sum = 0;
        if (__builtin_add_overflow(m_raw, other.m_raw, &sum))
            return Currency(other.m_raw < 0 ? kLowest : kHighest);
        return Currency(sum);
    }
    constexpr Currency operator-(Currency other) const
    {
        int64_t difference = 0;
        if (__builtin_sub_overflow(m_raw, other.m_raw, &difference))
            return Currency(other.m_raw < 0 ? kHighest : kLowest);
        return Currency(difference);
    }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    static constexpr int64_t kLowest = std::numeric_limits<int64_t>::min();
    static constexpr int64_t kHighest = std::numeric_limits<int64_t>::max();

    constexpr explicit Currency(int64_t raw) : m_raw(raw) {}
    int64_t m_raw = 0;
};

class Value {
public:
    enum class Kind { Null, Integer, Real, Text, Currency };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : m_kind(Kind::Integer), m_integer(v) {}
    Value(long v) : m_kind(Kind::Integer), m_integer(v) {}
    Value(long long v) : m_kind(Kind::Integer), m_integer(v) {}
    Value(double v) : m_kind(Kind::Real), m_real(v) {}
    Value(float v) : m_kind(Kind::Real), m_real(static_cast<double>(v)) {}
    Value(std::string v) : m_kind(Kind::Text), m_text(std::move(v)) {}
    Value(std::string_view v) : m_kind(Kind::Text), m_text(v) {}
    Value(const char* v) : m_kind(Kind::Text), m_text(v) {}
    Value(Currency v) : m_kind(Kind::Currency), m_integer(v.raw()) {}
    // A bool would silently become 1; stored booleans are -1 and 0.
    Value(bool) = delete;
    static Value boolean(bool b) { return Value(b ? -1 : 0); }

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }

    // Conversions as the system reads fields: Null gives 0 or the empty
    // text; reals become whole numbers halves to even; a text gives its
    // leading number.
    int64_t toInt() const;
    double toDouble() const;
    std::string toText() const;
    bool toBool() const; // any non-zero number
    Currency toCurrency() const;

    bool operator==(const Value& other) const = default;

private:
    // Only the member of the value's kind is set; the others keep their
    // zero values, so that comparing all of them compares values.
    Kind m_kind = Kind::Null;
    int64_t m_integer = 0;
    double m_real = 0.0;
    std::string m_text;
};

using Params = std::vector<Value>;

} // namespace platform::db
