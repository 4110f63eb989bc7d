/*
 * Quotes one CSV field and splits one CSV line.
 */
#include <common/CsvText.h>

namespace CsvText {

std::string Field(const std::string& text)
{
    // Text with no comma, quote or line break comes back as it is; otherwise it is quoted with
    // each quote doubled, e.g. a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    // Each quote flips quoted mode and is dropped, so commas between quotes stay in the field.
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted) {
            fields.push_back(field);
            field.clear();
        } else
            field += c;
    }
    fields.push_back(field);
    return fields;
}

} // namespace CsvText
