#include "instrument/item_bank.hpp"

namespace dass42 {

namespace {

std::string numbered(const Item& item)
{
    std::string text = "Q" + std::to_string(item.number) + ": ";
    text += item.text;
    return text;
}

} // namespace

std::string console_prompt(const Item& item)
{
    // The first prompt follows the rating legend's blank lines directly;
    // every later one is set off from the answer typed before it.
    const std::string_view lead = item.number == 1 ? " " : " \n ";
    return std::string(lead) + numbered(item) + "\n";
}

std::string file_line_head(const Item& item)
{
    return " \n " + numbered(item) + "\t";
}

} // namespace dass42
