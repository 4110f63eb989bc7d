#pragma once
// A font made by the test itself: a TrueType file of a family no machine
// has, whose printable ASCII letters are blank and each `advance`
// thousandths of an em wide. Registered with
// QFontDatabase::addApplicationFontFromData, it changes the installed fonts
// in a way a test can see (a text's width) whatever fonts the machine has.
// For window tests only (the test programs that link Qt).

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

namespace tqtest {

namespace probefontdetail {

inline void put16(QByteArray& out, uint32_t value)
{
    out.append(static_cast<char>(value >> 8 & 0xFF));
    out.append(static_cast<char>(value & 0xFF));
}

inline void put32(QByteArray& out, uint32_t value)
{
    put16(out, value >> 16);
    put16(out, value & 0xFFFF);
}

inline uint32_t checksum(QByteArray table)
{
    while (table.size() % 4 != 0)
        table.append('\0');
    uint32_t sum = 0;
    for (qsizetype k = 0; k < table.size(); k += 4)
        sum += static_cast<uint32_t>(static_cast<uint8_t>(table[k])) << 24 |
               static_cast<uint32_t>(static_cast<uint8_t>(table[k + 1])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(table[k + 2])) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(table[k + 3]));
    return sum;
}

} // namespace probefontdetail

inline QByteArray probeFont(const QString& family, int advance)
{
    using probefontdetail::put16;
    using probefontdetail::put32;
    constexpr uint32_t kFirst = 0x20;
    constexpr uint32_t kLast = 0x7E;
    constexpr uint32_t kGlyphs = kLast - kFirst + 2; // and the missing glyph
    const auto width = static_cast<uint32_t>(advance);
    std::map<std::string, QByteArray> tables;

    QByteArray& head = tables["head"];
    put32(head, 0x00010000); // version
    put32(head, 0x00010000); // revision
    put32(head, 0);          // checksum adjustment
    put32(head, 0x5F0F3CF5); // magic
    put16(head, 0x000B);     // baseline at 0, integer scaling
    put16(head, 1000);       // units per em
    for (int k = 0; k < 4; ++k)
        put32(head, 0); // created, modified
    put16(head, 0);
    put16(head, static_cast<uint32_t>(-200) & 0xFFFF);
    put16(head, width);
    put16(head, 800); // bounding box
    put16(head, 0);   // style
    put16(head, 8);   // smallest readable size
    put16(head, 2);   // direction
    put16(head, 0);   // short offsets
    put16(head, 0);   // glyph format

    QByteArray& hhea = tables["hhea"];
    put32(hhea, 0x00010000);
    put16(hhea, 800);
    put16(hhea, static_cast<uint32_t>(-200) & 0xFFFF);
    put16(hhea, 0);     // line gap
    put16(hhea, width); // widest advance
    put16(hhea, 0);
    put16(hhea, 0);
    put16(hhea, 0);
    put16(hhea, 1); // caret upright
    put16(hhea, 0);
    put16(hhea, 0);
    for (int k = 0; k < 4; ++k)
        put16(hhea, 0);
    put16(hhea, 0);
    put16(hhea, kGlyphs);

    QByteArray& maxp = tables["maxp"];
    put32(maxp, 0x00010000);
    put16(maxp, kGlyphs);
    for (int k = 0; k < 13; ++k)
        put16(maxp, k == 4 ? 2 : 0); // two zones, no outlines, no programs

    QByteArray& hmtx = tables["hmtx"];
    for (uint32_t g = 0; g < kGlyphs; ++g) {
        put16(hmtx, width);
        put16(hmtx, 0);
    }

    QByteArray& loca = tables["loca"];
    for (uint32_t g = 0; g <= kGlyphs; ++g)
        put16(loca, 0); // every glyph blank
    tables["glyf"] = QByteArray();

    // The letters to glyphs 1 on: one segment and the closing one.
    QByteArray& cmap = tables["cmap"];
    put16(cmap, 0);
    put16(cmap, 1);
    put16(cmap, 3); // Windows, Unicode
    put16(cmap, 1);
    put32(cmap, 12);
    put16(cmap, 4);
    put16(cmap, 32); // subtable length
    put16(cmap, 0);
    put16(cmap, 4); // two segments, doubled
    put16(cmap, 4);
    put16(cmap, 1);
    put16(cmap, 0);
    put16(cmap, kLast);
    put16(cmap, 0xFFFF);
    put16(cmap, 0);
    put16(cmap, kFirst);
    put16(cmap, 0xFFFF);
    put16(cmap, (1 - kFirst) & 0xFFFF);
    put16(cmap, 1);
    put16(cmap, 0);
    put16(cmap, 0);

    QByteArray& name = tables["name"];
    const QString style = QStringLiteral("Regular");
    const QString names[] = {family, style, family, QString(family).remove(QLatin1Char(' '))};
    const uint32_t ids[] = {1, 2, 4, 6};
    QByteArray strings;
    put16(name, 0);
    put16(name, 4);
    put16(name, 6 + 4 * 12);
    for (int k = 0; k < 4; ++k) {
        QByteArray utf16;
        for (const QChar c : names[k])
            put16(utf16, c.unicode());
        put16(name, 3);
        put16(name, 1);
        put16(name, 0x0409);
        put16(name, ids[k]);
        put16(name, static_cast<uint32_t>(utf16.size()));
        put16(name, static_cast<uint32_t>(strings.size()));
        strings += utf16;
    }
    name += strings;

    QByteArray& post = tables["post"];
    put32(post, 0x00030000); // no glyph names
    for (int k = 0; k < 7; ++k)
        put32(post, 0);

    QByteArray& os2 = tables["OS/2"];
    put16(os2, 1);
    put16(os2, width); // average width
    put16(os2, 400);   // regular
    put16(os2, 5);     // medium width
    put16(os2, 0);
    for (int k = 0; k < 10; ++k)
        put16(os2, 0); // sub- and superscripts, strikeout
    put16(os2, 0);     // family class
    os2.append(QByteArray(10, '\0'));
    for (int k = 0; k < 4; ++k)
        put32(os2, k == 0 ? 1 : 0); // Basic Latin
    os2.append("TQTP");
    put16(os2, 0x0040); // regular
    put16(os2, kFirst);
    put16(os2, kLast);
    put16(os2, 800);
    put16(os2, static_cast<uint32_t>(-200) & 0xFFFF);
    put16(os2, 0);
    put16(os2, 800);
    put16(os2, 200);
    put32(os2, 1); // Latin 1
    put32(os2, 0);

    QByteArray font;
    const auto count = static_cast<uint32_t>(tables.size());
    uint32_t power = 1;
    uint32_t log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    put32(font, 0x00010000);
    put16(font, count);
    put16(font, power * 16);
    put16(font, log);
    put16(font, count * 16 - power * 16);
    uint32_t offset = 12 + 16 * count;
    QByteArray data;
    for (const auto& [tag, table] : tables) {
        font.append(tag.c_str(), 4);
        put32(font, probefontdetail::checksum(table));
        put32(font, offset);
        put32(font, static_cast<uint32_t>(table.size()));
        QByteArray padded = table;
        while (padded.size() % 4 != 0)
            padded.append('\0');
        data += padded;
        offset += static_cast<uint32_t>(padded.size());
    }
    return font + data;
}

} // namespace tqtest
