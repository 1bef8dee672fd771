#include "tabulate/spss_file.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <limits>
#include <span>

#include "characters/characters.hpp"
#include "instrument/item_bank.hpp"
#include "instrument/rating.hpp"
#include "instrument/scoring.hpp"

namespace dass42 {

namespace {

// How SPSS is to treat a variable's values.
enum class Measure : std::int32_t { nominal = 1, ordinal = 2, scale = 3 };

struct TextVariable {
    std::string_view name;       // the table's column
    std::string_view short_name; // the variable record's eight bytes; four, so a segment's number fits beside it
    std::string_view label;
};
// clang-format off
constexpr std::array<TextVariable, spss_text_count> text_variables{{
    {"file",       "FILE", "Result file"},
    {"first_name", "FRST", "First name"},
    {"last_name",  "LAST", "Last name"},
    {"date",       "DATE", "Date, as typed"},
}};
// clang-format on

struct ScoreVariable {
    std::string_view name;
    std::string_view short_name;
    std::string_view label;
    std::int32_t digits; // the print format's width
    Measure measure;
};
// The totals and the bands, in the table's order of subscales.
// clang-format off
constexpr std::array<ScoreVariable, 2 * subscale_count> score_variables{{
    {"depression",          "DEP",      "Depression total", 2, Measure::scale},
    {"anxiety",             "ANX",      "Anxiety total",    2, Measure::scale},
    {"stress",              "STR",      "Stress total",     2, Measure::scale},
    {"depression_severity", "DEP_BAND", "Depression band",  1, Measure::ordinal},
    {"anxiety_severity",    "ANX_BAND", "Anxiety band",     1, Measure::ordinal},
    {"stress_severity",     "STR_BAND", "Stress band",      1, Measure::ordinal},
}};
// clang-format on
static_assert(spss_number_count == item_count + score_variables.size());

// A band's code is its place among the bands, from 1.
constexpr std::uint8_t band_code(SeverityBand band)
{
    return static_cast<std::uint8_t>(static_cast<int>(band) + 1);
}

// The longest string SPSS holds.
constexpr std::size_t longest_string = 32767;

struct SpssCategory : std::error_category {
    [[nodiscard]] const char* name() const noexcept override { return "spss"; }
    [[nodiscard]] std::string message(int /*code*/) const override
    {
        return "a file's name is longer than the 32,767 bytes an SPSS string holds";
    }
};
// A string up to this wide is one variable; a wider one is made of
// segments of this width, each carrying 252 bytes of its width.
constexpr std::size_t segment_bytes = 255;
constexpr std::size_t segment_width = 252;

constexpr std::int32_t utf8_code = 65001; // the integer info record's name for UTF-8
constexpr double compression_bias = 100.0;

// The records' types, and the extension records' subtypes.
enum RecordType : std::int32_t {
    variable_record = 2,
    value_label_record = 3,
    value_label_variables_record = 4,
    extension_record = 7,
    dictionary_end_record = 999
};
enum Subtype : std::int32_t {
    integer_info = 3,
    floating_point_info = 4,
    display_parameters = 11,
    long_names = 13,
    very_long_strings = 14,
    extended_case_count = 16,
    character_encoding = 20
};

// The fields' sizes, in bytes.
constexpr std::size_t element_bytes = 8; // a value in a case; what a value label's length and text are padded to
constexpr std::size_t name_bytes = 8;
constexpr std::size_t product_bytes = 60;
constexpr std::size_t file_label_bytes = 64;
constexpr std::size_t integer_bytes = 4;
constexpr std::size_t double_bytes = 8;
constexpr int byte_bits = 8;
constexpr std::uint32_t byte_mask = 0xFFU;
// A column the size of a name in SPSS's data view, and no wider for text.
constexpr std::int32_t number_columns = 8;
constexpr std::size_t widest_text_columns = 32;

// n rounded up to a multiple of unit.
constexpr std::size_t rounded_up(std::size_t n, std::size_t unit)
{
    return (n + unit - 1) / unit * unit;
}

// A variable as the dictionary describes it.
struct Variable {
    std::string short_name;
    std::string name;
    std::string label;
    std::size_t width = 0; // 0: a number
    std::int32_t digits = 0;
    Measure measure = Measure::nominal;
};

std::size_t segments(const Variable& variable)
{
    return variable.width <= segment_bytes ? 1 : (variable.width + segment_width - 1) / segment_width;
}

// The width of the variable's segment k.
std::size_t width_of_segment(const Variable& variable, std::size_t k)
{
    const std::size_t count = segments(variable);
    if (count == 1) {
        return variable.width;
    }
    return k + 1 < count ? segment_bytes : variable.width - (count - 1) * segment_width;
}

// The eight-byte elements a value of the width takes in a case.
std::size_t elements(std::size_t width)
{
    return width == 0 ? 1 : rounded_up(width, element_bytes) / element_bytes;
}

std::vector<Variable> dictionary(const SpssCases& cases)
{
    std::vector<Variable> variables;
    for (std::size_t text = 0; text < spss_text_count; ++text) {
        const TextVariable& row = text_variables.at(text);
        // A string of no byte is no string: SPSS's narrowest is one.
        const std::size_t width = std::max<std::size_t>(cases.widths.at(text), 1);
        variables.push_back({.short_name = std::string(row.short_name),
                             .name = std::string(row.name),
                             .label = std::string(row.label),
                             .width = width,
                             .digits = 0,
                             .measure = Measure::nominal});
    }
    for (const Item& item : item_bank) {
        std::string_view statement = item.text;
        while (statement.ends_with(' ')) {
            statement.remove_suffix(1);
        }
        const std::string number = std::to_string(item.number);
        variables.push_back({.short_name = std::string("Q").append(number),
                             .name = std::string("q").append(number),
                             .label = std::string(statement),
                             .width = 0,
                             .digits = 1,
                             .measure = Measure::ordinal});
    }
    for (const ScoreVariable& row : score_variables) {
        variables.push_back({.short_name = std::string(row.short_name),
                             .name = std::string(row.name),
                             .label = std::string(row.label),
                             .width = 0,
                             .digits = row.digits,
                             .measure = row.measure});
    }
    return variables;
}

// Least significant byte first, whatever the machine's order.
void append_int32(std::string& out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < byte_bits * static_cast<int>(integer_bytes); shift += byte_bits) {
        out += static_cast<char>((bits >> shift) & byte_mask);
    }
}

void append_int64(std::string& out, std::int64_t value)
{
    constexpr int half = byte_bits * static_cast<int>(integer_bytes);
    const auto bits = static_cast<std::uint64_t>(value);
    append_int32(out, static_cast<std::int32_t>(static_cast<std::uint32_t>(bits & ~std::uint32_t{0})));
    append_int32(out, static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> half)));
}

void append_double(std::string& out, double value)
{
    append_int64(out, std::bit_cast<std::int64_t>(value));
}

std::int32_t int32_of(std::size_t size)
{
    return static_cast<std::int32_t>(size);
}

// text, cut to size or padded with blanks to it.
void append_padded(std::string& out, std::string_view text, std::size_t size)
{
    text = text.substr(0, size);
    out += text;
    out.append(size - text.size(), ' ');
}

// A print or write format: its type, width and decimals (none), a byte
// each, in one word.
enum FormatType : std::int32_t { format_a = 1, format_f = 5 };
std::int32_t format(FormatType type, std::size_t width)
{
    return type << (2 * byte_bits) | int32_of(width) << byte_bits;
}

// The version's three numbers, from the product's last word ("1.1.0").
std::array<std::int32_t, 3> version_numbers(std::string_view product)
{
    std::array<std::int32_t, 3> numbers{};
    std::string_view rest = product.substr(product.rfind(' ') + 1);
    for (std::int32_t& number : numbers) {
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
        rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
        if (error != std::errc{} || rest.empty() || rest.front() != '.') {
            break;
        }
        rest.remove_prefix(1);
    }
    return numbers;
}

// The value's last two decimal digits.
std::string two_digits(int value)
{
    constexpr int ten = 10;
    return {static_cast<char>('0' + value / ten % ten), static_cast<char>('0' + value % ten)};
}

void append_header(std::string& out, const SpssMaking& making, std::size_t case_size, std::size_t case_count)
{
    static constexpr std::array<std::string_view, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const LocalClock& made = making.made;
    out += "$FL2";
    append_padded(out, "@(#) SPSS DATA FILE " + std::string(making.product), product_bytes);
    append_int32(out, 2); // the layout: integers in the file's order, which is little-endian
    append_int32(out, int32_of(case_size));
    append_int32(out, 0); // no compression
    append_int32(out, 0); // no weight
    append_int32(out, case_count <= std::numeric_limits<std::int32_t>::max() ? int32_of(case_count) : -1);
    append_double(out, compression_bias);
    out += two_digits(made.day) + " " + std::string(months.at(static_cast<std::size_t>(made.month - 1))) + " " +
           two_digits(made.year);
    out += two_digits(made.hour) + ":" + two_digits(made.minute) + ":" + two_digits(made.second);
    append_padded(out, "", file_label_bytes); // no file label
    out.append(3, '\0');
}

void append_variable_record(std::string& out, std::int32_t type, const std::string* label, std::int32_t print_format,
                            std::string_view short_name)
{
    append_int32(out, variable_record);
    append_int32(out, type);
    append_int32(out, label != nullptr ? 1 : 0);
    append_int32(out, 0); // no missing values
    append_int32(out, print_format);
    append_int32(out, print_format);
    append_padded(out, short_name, name_bytes);
    if (label != nullptr) {
        append_int32(out, int32_of(label->size()));
        append_padded(out, *label, rounded_up(label->size(), integer_bytes));
    }
}

// The variable records, a segment at a time, each followed by the
// records that continue it past its first eight bytes; where each
// variable's first record is, from 1.
std::vector<std::int32_t> append_variables(std::string& out, const std::vector<Variable>& variables)
{
    std::vector<std::int32_t> indexes;
    std::int32_t index = 1;
    for (const Variable& variable : variables) {
        indexes.push_back(index);
        for (std::size_t k = 0; k < segments(variable); ++k) {
            const std::size_t width = width_of_segment(variable, k);
            const std::string name = k == 0 ? variable.short_name : variable.short_name + std::to_string(k);
            append_variable_record(out, int32_of(width), k == 0 ? &variable.label : nullptr,
                                   width == 0 ? format(format_f, static_cast<std::size_t>(variable.digits))
                                              : format(format_a, width),
                                   name);
            ++index;
            for (std::size_t more = 1; more < elements(width); ++more) {
                append_variable_record(out, -1, nullptr, 0, "");
                ++index;
            }
        }
    }
    return indexes;
}

// Labels for the values 1, 2, …, of the variables at those indexes, from first.
void append_value_labels(std::string& out, double first, std::span<const std::string_view> labels,
                         std::span<const std::int32_t> indexes)
{
    append_int32(out, value_label_record);
    append_int32(out, int32_of(labels.size()));
    double value = first;
    for (const std::string_view label : labels) {
        append_double(out, value++);
        out += static_cast<char>(label.size());
        append_padded(out, label, rounded_up(1 + label.size(), element_bytes) - 1);
    }
    append_int32(out, value_label_variables_record);
    append_int32(out, int32_of(indexes.size()));
    for (const std::int32_t index : indexes) {
        append_int32(out, index);
    }
}

// An extension record's head: its subtype, and its data's unit and count.
struct Extension {
    Subtype subtype;
    std::size_t unit;
    std::size_t count;
};
void append_extension(std::string& out, const Extension& extension)
{
    append_int32(out, extension_record);
    append_int32(out, extension.subtype);
    append_int32(out, int32_of(extension.unit));
    append_int32(out, int32_of(extension.count));
}

void append_text_extension(std::string& out, Subtype subtype, std::string_view text)
{
    append_extension(out, {.subtype = subtype, .unit = 1, .count = text.size()});
    out += text;
}

void append_extensions(std::string& out, const std::vector<Variable>& variables, const SpssMaking& making,
                       std::size_t case_count)
{
    const std::array<std::int32_t, 3> version = version_numbers(making.product);
    const std::array integer_facts{version[0], version[1], version[2],
                                   -1, // the machine: none in particular
                                   1,  // IEEE 754 numbers
                                   1,  // always 1, compressed or not
                                   2,  // little-endian
                                   utf8_code};
    append_extension(out, {.subtype = integer_info, .unit = integer_bytes, .count = integer_facts.size()});
    for (const std::int32_t fact : integer_facts) {
        append_int32(out, fact);
    }

    append_extension(out, {.subtype = floating_point_info, .unit = double_bytes, .count = 3});
    append_double(out, -std::numeric_limits<double>::max()); // the system-missing value
    append_double(out, std::numeric_limits<double>::max());  // HIGHEST
    append_double(out, -std::numeric_limits<double>::max()); // LOWEST, as SPSS 21 and later write it

    std::size_t displayed = 0;
    for (const Variable& variable : variables) {
        displayed += segments(variable);
    }
    append_extension(out, {.subtype = display_parameters, .unit = integer_bytes, .count = 3 * displayed});
    for (const Variable& variable : variables) {
        for (std::size_t k = 0; k < segments(variable); ++k) {
            append_int32(out, static_cast<std::int32_t>(variable.measure));
            append_int32(out, variable.width == 0 ? number_columns
                                                  : int32_of(std::min(variable.width, widest_text_columns)));
            append_int32(out, variable.width == 0 ? 1 : 0); // numbers to the right, text to the left
        }
    }

    std::string names;
    std::string very_long;
    for (const Variable& variable : variables) {
        if (!names.empty()) {
            names += '\t';
        }
        names += variable.short_name + "=" + variable.name;
        if (segments(variable) > 1) {
            // Five digits, zeros first, then the two bytes that end a pair.
            constexpr std::size_t digits = 5;
            const std::string width = std::to_string(variable.width);
            very_long +=
                variable.short_name + "=" + std::string(digits - width.size(), '0') + width + std::string("\0\t", 2);
        }
    }
    append_text_extension(out, long_names, names);
    if (!very_long.empty()) {
        append_text_extension(out, very_long_strings, very_long);
    }

    append_extension(out, {.subtype = extended_case_count, .unit = double_bytes, .count = 2});
    append_int64(out, 1);
    append_int64(out, static_cast<std::int64_t>(case_count));

    append_text_extension(out, character_encoding, "UTF-8");

    append_int32(out, dictionary_end_record);
    append_int32(out, 0);
}

} // namespace

bool spss_strings_fit(const SpssCases& cases)
{
    return std::all_of(cases.widths.begin(), cases.widths.end(),
                       [](std::size_t width) { return width <= longest_string; });
}

std::error_code spss_string_too_long()
{
    static const SpssCategory category;
    return {1, category};
}

void add_case(SpssCases& cases, std::string_view file, const Record& record)
{
    const std::array<std::string, spss_text_count> texts{
        escaped_for_table(file), escaped_for_table(record.participant.first_name),
        escaped_for_table(record.participant.last_name), escaped_for_table(record.participant.date)};
    for (std::size_t text = 0; text < spss_text_count; ++text) {
        cases.texts += texts.at(text);
        cases.text_ends.push_back(cases.texts.size());
        cases.widths.at(text) = std::max(cases.widths.at(text), texts.at(text).size());
    }
    for (const Item& item : item_bank) {
        cases.numbers.push_back(static_cast<std::uint8_t>(answer(record.responses, item.number)));
    }
    for (const Subscale subscale : column_order) {
        cases.numbers.push_back(static_cast<std::uint8_t>(total(record.scores, subscale)));
    }
    for (const Subscale subscale : column_order) {
        cases.numbers.push_back(band_code(classify_severity(subscale, total(record.scores, subscale))));
    }
    ++cases.count;
}

void write_spss_file(const SpssCases& cases, const SpssMaking& making, const std::function<void(std::string_view)>& put)
{
    const std::vector<Variable> variables = dictionary(cases);
    std::size_t case_size = 0;
    for (const Variable& variable : variables) {
        for (std::size_t k = 0; k < segments(variable); ++k) {
            case_size += elements(width_of_segment(variable, k));
        }
    }
    std::string out;
    append_header(out, making, case_size, cases.count);
    const std::vector<std::int32_t> indexes = append_variables(out, variables);
    const auto first_item = indexes.begin() + spss_text_count;
    append_value_labels(out, lowest_rating, rating_legend, {first_item, first_item + item_count});
    append_value_labels(out, 1, band_words, {indexes.end() - subscale_count, indexes.end()});
    append_extensions(out, variables, making, cases.count);

    // Each value a case holds is a whole number from 0 to 42: its eight
    // bytes are worked out once.
    std::array<std::string, item_count + 1> numbers;
    for (std::size_t value = 0; value < numbers.size(); ++value) {
        append_double(numbers.at(value), static_cast<double>(value));
    }
    constexpr std::size_t piece = std::size_t{64} * 1024;
    std::size_t start = 0;
    for (std::size_t at = 0; at < cases.count; ++at) {
        for (std::size_t text = 0; text < spss_text_count; ++text) {
            const std::size_t end = cases.text_ends.at(at * spss_text_count + text);
            const std::string_view value = std::string_view(cases.texts).substr(start, end - start);
            start = end;
            const Variable& variable = variables.at(text);
            for (std::size_t k = 0; k < segments(variable); ++k) {
                const std::size_t width = width_of_segment(variable, k);
                const std::string_view part =
                    k * segment_bytes < value.size() ? value.substr(k * segment_bytes, width) : std::string_view{};
                append_padded(out, part, elements(width) * element_bytes);
            }
        }
        for (std::size_t number = 0; number < spss_number_count; ++number) {
            out += numbers.at(cases.numbers.at(at * spss_number_count + number));
        }
        if (out.size() >= piece) {
            put(out);
            out.clear();
        }
    }
    put(out);
}

std::string spss_file(const SpssCases& cases, const SpssMaking& making)
{
    std::string file;
    write_spss_file(cases, making, [&](std::string_view piece) { file += piece; });
    return file;
}

} // namespace dass42
