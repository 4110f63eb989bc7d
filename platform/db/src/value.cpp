/*
 * Converts stored values between kinds and fits a value to the declared SQL type of the column it
 * goes into. Currency is held as an integer of ten-thousandths, rounding is half to even
 * throughout, and fitToColumn picks from the declared type which conversion applies before a value
 * is stored.
 */
#include <platform/db/value.h>

#include "internal.h"

#include <platform/numeric.h>
#include <platform/text.h>

#include <cmath>
#include <string>

namespace platform::db {

// Scales to ten-thousandths and rounds half to even, giving the raw integer.
Currency Currency::fromDouble(double amount)
{
    return Currency(roundHalfEven(amount * 10000.0));
}

int64_t Value::toInt() const
{
    switch (kind()) {
    case Kind::Null:
        return 0;
    case Kind::Integer:
        return m_integer;
    case Kind::Real:
        // Half to even: 2.5 gives 2 and 3.5 gives 4.
        return roundHalfEven(m_real);
    case Kind::Text:
        return roundHalfEven(text::leadingNumber(m_text));
    case Kind::Currency:
        return roundHalfEven(Currency::fromRaw(m_integer).toDouble());
    }
    return 0;
}

double Value::toDouble() const
{
    switch (kind()) {
    case Kind::Null:
        return 0.0;
    case Kind::Integer:
        return static_cast<double>(m_integer);
    case Kind::Real:
        return m_real;
    case Kind::Text:
        return text::leadingNumber(m_text);
    case Kind::Currency:
        return Currency::fromRaw(m_integer).toDouble();
    }
    return 0.0;
}

std::string Value::toText() const
{
    switch (kind()) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        return std::to_string(m_integer);
    case Kind::Real:
        return generalNumber(m_real);
    case Kind::Text:
        return m_text;
    case Kind::Currency:
        return generalNumber(Currency::fromRaw(m_integer).toDouble());
    }
    return {};
}

bool Value::toBool() const
{
    // Currency is judged on its raw integer without a trip through double.
    if (kind() == Kind::Currency)
        return Currency::fromRaw(m_integer).raw() != 0;
    return toDouble() != 0.0;
}

Currency Value::toCurrency() const
{
    switch (kind()) {
    case Kind::Currency:
        return Currency::fromRaw(m_integer);
    case Kind::Integer:
        // Integers scale exactly without going through a double: 7 gives raw 70000.
        return Currency::fromRaw(m_integer * 10000);
    default:
        return Currency::fromDouble(toDouble());
    }
}

namespace Internal {

namespace {

bool declaredAs(std::string_view declared, std::string_view type)
{
    return text::iequals(declared, type);
}

bool wholeNumberType(std::string_view declared)
{
    return declaredAs(declared, kTypeByte) || declaredAs(declared, kTypeInteger) ||
           declaredAs(declared, kTypeLong) || declaredAs(declared, kTypeBoolean);
}

} // namespace

// Null passes unchanged and text is never converted. A Currency column gets Currency; whole-number
// types get a rounded integer, so 2.5 into an Integer column stores 2; Single narrows to float;
// Double and DateTime turn Currency into a double; anything else passes unchanged. The declared
// type is matched whole, without regard to case.
Value fitToColumn(const Value& value, std::string_view declared)
{
    using Kind = Value::Kind;
    if (value.isNull())
        return value;
    if (declaredAs(declared, kTypeCurrency)) {
        if (value.kind() == Kind::Text)
            return value;
        return Value(value.toCurrency());
    }
    if (value.kind() == Kind::Text)
        return value;
    if (wholeNumberType(declared) && value.kind() != Kind::Integer)
        return Value(static_cast<long long>(value.toInt()));
    if (declaredAs(declared, kTypeSingle))
        return Value(static_cast<float>(value.toDouble()));
    if ((declaredAs(declared, kTypeDouble) || declaredAs(declared, kTypeDateTime)) &&
        value.kind() == Kind::Currency)
        return Value(value.toDouble());
    return value;
}

} // namespace Internal

} // namespace platform::db
