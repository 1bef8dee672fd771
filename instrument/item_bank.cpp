#include "instrument/item_bank.hpp"

namespace dass42 {

namespace {

std::string framed(std::string_view lead, const Item& item, char end)
{
    std::string text(lead);
    text += 'Q';
    text += std::to_string(item.number);
    text += ": ";
    text += item.text;
    text += end;
    return text;
}

} // namespace

std::string console_prompt(const Item& item)
{
    // The first prompt follows the rating legend's blank lines directly;
    // every later one is set off from the answer typed before it.
    return framed(item.number == 1 ? " " : " \n ", item, '\n');
}

std::string file_line_head(const Item& item)
{
    return framed(" \n ", item, '\t');
}

} // namespace dass42
