#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dass42 {

// What dass42-csv's command line asks for.
struct Options {
    bool help = false;
    bool version = false;
    bool bom = false;                  // --bom: the table starts with a UTF-8 byte-order mark
    std::optional<std::string> output; // -o FILE, --output=FILE
    std::vector<std::string> files;    // in the order given; none means standard input
    std::string misuse;                // what is wrong with the command line, if anything
};

Options parse_options(std::span<const std::string> arguments);

} // namespace dass42
