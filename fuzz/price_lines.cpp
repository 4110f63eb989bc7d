// The price-file import's line reading: the whole input as a price file,
// its encoding told whole and in two pieces, read line by line the way the
// import walks it, each field read whole as a number or seen to hold a
// decimal comma.

#include "frame.h"

#include "PriceImport.h"

#include <platform/text.h>

#include <algorithm>
#include <string>
#include <vector>

TQ_FUZZ_TARGET(price_lines)
{
    using namespace tqprocessdata::Internal;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const platform::text::Encoding encoding = platform::text::textEncoding(text);
    platform::text::EncodingDetector pieces;
    pieces.feed(text.substr(0, size / 3));
    pieces.feed(text.substr(size / 3));
    tqfuzz::check(pieces.encoding() == encoding, "a text fed in pieces has the encoding of the whole");
    if (encoding == platform::text::Encoding::Utf8) {
        std::string lacking;
        const std::string converted = platform::text::toCp1252(platform::text::skipByteOrderMark(text), lacking);
        // Each character the code page lacks becomes "?", the first named.
        tqfuzz::check(lacking.empty() == (std::count(converted.begin(), converted.end(), '?') ==
                                          std::count(text.begin(), text.end(), '?')),
                      "a character the code page lacks is named");
    }
    (void)FirstLineFieldCount(text);
    CsvLine line;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t next = ReadCsvLine(text, at, line);
        tqfuzz::check(next > at && next <= text.size(), "each line moves forward within the text");
        tqfuzz::check(line.ended || next == text.size(), "only the text's last line ends without a line end");
        for (const auto& field : line.fields) {
            tqfuzz::check(field.size() <= kMaxFieldLength, "fields are cut to their longest");
            const auto value = platform::text::wholeNumber(field);
            tqfuzz::check(!value || field.find_first_of("0123456789") != std::string::npos, "a number has a digit");
            tqfuzz::check(!platform::text::decimalComma(field) || (!value && field.find(',') != std::string::npos),
                          "a decimal comma is a comma no grouping reads");
        }
        // The line's own fields as the Always-Process patterns of its code.
        (void)IsAlwaysProcessed(line.fields[1], {line.fields[0], line.fields[2], line.fields[3]});
        at = next;
    }
    return 0;
}
