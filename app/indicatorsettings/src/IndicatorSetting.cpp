/*
 * Gives an indicator setting record numbered access to its six Value fields and converts its name
 * between fixed-width storage and trimmed text. It also encodes and decodes the record as a fixed
 * sequence of 32-bit floats and integers, 16-bit integers and a fixed-width name, using the
 * platform byte writer and reader. Encode and decode walk the fields in the same order, so a
 * layout change must be made in both.
 */
#include <indicatorsettings/IndicatorSetting.h>

#include <platform/records.h>
#include <platform/text.h>

#include <cassert>

namespace {

// Shared by both value() overloads: auto& deduces float& or const float& from Record, so one
// switch serves the const and non-const forms.
template <class Record>
auto& valueField(Record& record, int field)
{
    // Fields are numbered from 1. With asserts disabled, any other number, 0 included, falls to
    // the default and yields Value6.
    assert(field >= 1 && field <= 6);
    switch (field) {
    case 1: return record.Value1;
    case 2: return record.Value2;
    case 3: return record.Value3;
    case 4: return record.Value4;
    case 5: return record.Value5;
    default: return record.Value6;
    }
}

} // namespace

float& IndicatorSetting::value(int field)
{
    return valueField(*this, field);
}

float IndicatorSetting::value(int field) const
{
    return valueField(*this, field);
}

void IndicatorSetting::setName(std::string_view name)
{
    // Stores the name cut or space-padded to kIndicatorNameWidth, the same width the encoder
    // writes.
    Name = IndicatorSettings::PaddedField(name, kIndicatorNameWidth);
}

std::string IndicatorSetting::trimmedName() const
{
    return IndicatorSettings::TrimmedField(Name);
}

namespace IndicatorSettings {

std::string PaddedField(std::string_view text, std::size_t width)
{
    // The padding length is width minus the character count of the kept text, so the result is
    // width characters long as counted by the platform text helper.
    std::string field = platform::text::leftChars(text, width);
    field.append(width - platform::text::charCount(field), ' ');
    return field;
}

std::string TrimmedField(std::string_view field)
{
    // Spaces and NUL bytes both count as padding, so a name padded either way trims the same. A
    // field made only of padding gives an empty string.
    const auto padding = [](char c) { return c == ' ' || c == '\0'; };
    std::size_t first = 0;
    std::size_t last = field.size();
    while (first < last && padding(field[first]))
        ++first;
    while (last > first && padding(field[last - 1]))
        --last;
    return std::string(field.substr(first, last - first));
}

void EncodeIndicatorSetting(const IndicatorSetting& record, std::span<uint8_t> bytes)
{
    // The span must hold at least one whole record; the writer fills it from its start.
    assert(bytes.size() >= kIndicatorRecordSize);
    platform::ByteWriter out(bytes);
    out.f32(record.Value1).f32(record.Value2).f32(record.Value3).f32(record.Value4).f32(record.Value5)
        .f32(record.Value6);
    out.i32(record.DisplayArea).i16(record.Reserved1).f32(record.Colour);
    out.f32(record.Level1).f32(record.Level2).f32(record.Level3).f32(record.Level4);
    out.i16(record.LineCount).i16(record.Reserved2);
    out.text(record.Name, kIndicatorNameWidth);
}

IndicatorSetting DecodeIndicatorSetting(std::span<const uint8_t> bytes)
{
    assert(bytes.size() >= kIndicatorRecordSize);
    platform::ByteReader in(bytes);
    IndicatorSetting record;
    record.Value1 = in.f32();
    record.Value2 = in.f32();
    record.Value3 = in.f32();
    record.Value4 = in.f32();
    record.Value5 = in.f32();
    record.Value6 = in.f32();
    record.DisplayArea = in.i32();
    record.Reserved1 = in.i16();
    record.Colour = in.f32();
    record.Level1 = in.f32();
    record.Level2 = in.f32();
    record.Level3 = in.f32();
    record.Level4 = in.f32();
    record.LineCount = in.i16();
    record.Reserved2 = in.i16();
    // The name is read last at its fixed width. The Reserved fields are read and written too, so a
    // decode followed by an encode keeps them.
    record.Name = in.text(kIndicatorNameWidth);
    return record;
}

} // namespace IndicatorSettings
