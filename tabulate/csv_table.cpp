#include "tabulate/csv_table.hpp"

#include <array>
#include <cstddef>

#include "characters/characters.hpp"

namespace dass42 {

namespace {

// A field quoted where it must be: holding a comma, a double quote or a
// line end; a quote inside is doubled.
void append_field(std::string& table, std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        table += field;
        return;
    }
    table += '"';
    for (const char c : field) {
        if (c == '"') {
            table += '"';
        }
        table += c;
    }
    table += '"';
}

// A cell of text from outside: a detail a participant typed, or a file's
// name. Shown as valid UTF-8 with no control character, and, where it
// begins as a spreadsheet would run it as a formula, made plain text.
void append_text(std::string& table, std::string_view text)
{
    std::string shown = escaped_for_table(text);
    if (!shown.empty() && std::string_view("=+-@").find(shown.front()) != std::string_view::npos) {
        shown.insert(0, 1, '\'');
    }
    append_field(table, shown);
}

} // namespace

void append_header(std::string& table)
{
    table += "file,first_name,last_name,date";
    for (const Item& item : item_bank) {
        table += ",q" + std::to_string(item.number);
    }
    table += ",depression,anxiety,stress,depression_severity,anxiety_severity,stress_severity\n";
}

void append_row(std::string& table, std::string_view file, const Record& record)
{
    // Standard input's name, -, is the one name that stays as it is.
    if (file == "-") {
        table += file;
    } else {
        append_text(table, file);
    }
    for (const std::string* detail :
         {&record.participant.first_name, &record.participant.last_name, &record.participant.date}) {
        table += ',';
        append_text(table, *detail);
    }
    for (const Item& item : item_bank) {
        table += ',' + std::to_string(answer(record.responses, item.number));
    }
    for (const Subscale subscale : column_order) {
        table += ',' + std::to_string(total(record.scores, subscale));
    }
    for (const Subscale subscale : column_order) {
        table += ',';
        table += band_words[static_cast<std::size_t>(classify_severity(subscale, total(record.scores, subscale)))];
    }
    table += '\n';
}

} // namespace dass42
