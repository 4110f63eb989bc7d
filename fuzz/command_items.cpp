// The main window's command item: one poked command split into its fields,
// its command number and command 1's portfolio name. The fields must be
// the command's own text, in order.

#include "frame.h"

#include <shell/CommandItem.h>

#include <string>

TQ_FUZZ_TARGET(command_items)
{
    const std::string command(reinterpret_cast<const char*>(data), size);
    CommandItem::Fields fields;
    const int count = CommandItem::SplitDDECommand(command, fields);
    tqfuzz::check(count >= 1 && count <= CommandItem::kFieldCount, "a command has 1 to 6 fields");
    std::size_t at = 0;
    for (int i = 0; i < count; ++i) {
        const std::string& field = fields[static_cast<std::size_t>(i)];
        if (field.empty()) {
            tqfuzz::check(at >= command.size(), "only a field past the end is empty");
            continue;
        }
        tqfuzz::check(command.compare(at, field.size(), field) == 0, "a field is the command's text where it stands");
        // An empty field between two commas is stored as the comma itself.
        at += field == "," && command[at] == ',' ? 1 : field.size() + 1;
    }
    (void)CommandItem::CommandNumber(fields);
    const std::string name = CommandItem::PortfolioName(fields);
    tqfuzz::check(name.empty() || (name.front() != ' ' && name.back() != ' '), "the portfolio name is trimmed");
    tqfuzz::check(name.find('\0') == std::string::npos, "the portfolio name ends at its first NUL");
    return 0;
}
