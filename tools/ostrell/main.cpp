// Ostrell: writes the enum name and value tables. It reads engine/utils/types.h, lists every
// enum's enumerators with their values and writes engine/data/enums_data.h, one ENUM_NAMES
// and one ENUM_VALUES line per enum. A value it cannot read exactly stops the run with an
// error and no output, so the tables never hold a guessed value.
#include "scanner/scanner.h"

#include <cstdint>

namespace
{

const char* const header_path = "engine/utils/types.h";
const char* const output_path = "engine/data/enums_data.h";
const char* const cut_set = "/:[{};,";

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

bool fits_int32(int64_t value)
{
    return value >= INT32_MIN && value <= INT32_MAX;
}

enum class NumberRead
{
    ok,
    not_a_number,
    out_of_range,
};

// Reads a number from the start of a token in base 10: an optional sign, then digits, up to
// the first character that is not a digit ("5," gives 5). It must fit 32 bits.
NumberRead read_number(const std::string& token, int64_t& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
        negative = token[i++] == '-';
    if (i >= token.size() || token[i] < '0' || token[i] > '9')
        return NumberRead::not_a_number;
    int64_t magnitude = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i)
    {
        magnitude = magnitude * 10 + (token[i] - '0');
        if (magnitude > int64_t(INT32_MAX) + 1)
            return NumberRead::out_of_range;
    }
    value = negative ? -magnitude : magnitude;
    return fits_int32(value) ? NumberRead::ok : NumberRead::out_of_range;
}

class EnumScanner
{
public:
    explicit EnumScanner(Generator& generator) : m_generator(generator) {}

    // Scans the header. False, with error() set, when an enum is malformed; the scan stops there.
    bool parse_header(const std::string& path);
    const std::string& error() const { return m_error; }

    // One two-line block per enum, in the order the enums ended.
    std::vector<std::string> m_blocks;

private:
    bool parse_enum_token(const std::string& token);
    void write_class_block(const std::string& name);
    // False, with the error set, when the last enumerator kept a counter value beyond 32 bits.
    bool check_last_value();
    bool malformed(const std::string& problem);

    Generator& m_generator;
    std::string m_path;
    std::string m_error;
    std::string m_enum_name;
    int m_line = 0;

    // Enumerator state, kept for the whole run; the counter restarts when an enum is named.
    int64_t m_counter = 0;
    bool m_after_equals = false;
    bool m_after_shift = false;
    std::vector<std::string> m_names;
    std::vector<std::string> m_values;
    std::string m_unchecked_name; // the last enumerator, while its value is beyond 32 bits
    int m_unchecked_line = 0;
};

bool EnumScanner::parse_header(const std::string& path)
{
    std::string text;
    if (!read_file(path, text))
        return true;
    m_path = path;

    int state = 0;
    int depth = 0;
    bool open_seen = false;
    bool enum_end = false;
    bool report = true;
    bool in_comment = false;

    const std::vector<std::string> lines = split_lines(text);
    for (size_t index = 0; index < lines.size(); ++index)
    {
        m_line = static_cast<int>(index) + 1;
        for (const std::string& token : split_tokens(lines[index]))
        {
            if (in_comment && contains(token, "*/"))
            {
                in_comment = false;
                continue;
            }
            if (contains(token, "//"))
                break;
            if (contains(token, "/*"))
            {
                in_comment = true;
                continue;
            }

            if (state != 0)
            {
                if (contains(token, "{"))
                {
                    ++depth;
                    open_seen = true;
                }
                if (contains(token, "}"))
                    --depth;
                if (depth == 0 && open_seen)
                    enum_end = true;
            }

            if (state == 2 && report)
            {
                report = false;
                if (m_generator.verbose())
                {
                    m_generator.set_color(color_cyan);
                    m_generator.print("Enum: ");
                    m_generator.set_color(color_yellow);
                    m_generator.print_line(m_enum_name);
                }
            }

            if (state == 0)
            {
                if (token == "enum")
                    state = 1;
            }
            else if (state == 1)
            {
                if (token != "class")
                {
                    m_enum_name = token;
                    clean_name(m_enum_name, cut_set);
                    if (m_enum_name.empty())
                        return malformed("an enum without a name");
                    state = 2;
                    m_counter = 0;
                }
            }
            else if (!parse_enum_token(token))
                return false;

            if (enum_end)
            {
                if (!check_last_value())
                    return false;
                state = 0;
                write_class_block(m_enum_name);
                enum_end = false;
                open_seen = false;
                report = true;
            }
        }
    }
    return true;
}

bool EnumScanner::parse_enum_token(const std::string& token)
{
    int64_t number = 0;

    // "<<" K: the value just given, V, becomes V shifted left by K bits.
    if (m_after_shift)
    {
        NumberRead read = read_number(token, number);
        if (read == NumberRead::not_a_number)
            return malformed("the shift \"" + token + "\" is not a number");
        if (read == NumberRead::out_of_range || number < 0 || number > 31)
            return malformed("the shift \"" + token + "\" is outside 0 to 31");
        if (m_values.empty())
            return malformed("\"<<\" before any enumerator");
        m_counter -= 1;
        m_values.pop_back();
        int64_t shifted = m_counter * (int64_t(1) << number);
        if (!fits_int32(shifted))
            return malformed("the value " + std::to_string(m_counter) + " << " + std::to_string(number) +
                             " is outside the 32-bit range");
        m_counter = shifted;
        m_values.push_back(std::to_string(m_counter));
        m_unchecked_name.clear();
        m_after_shift = false;
        m_counter += 1;
        return true;
    }
    if (token == "<<")
    {
        if (m_values.empty())
            return malformed("\"<<\" before any enumerator");
        m_after_shift = true;
        return true;
    }

    // "=" N: the value just given becomes N.
    if (m_after_equals)
    {
        NumberRead read = read_number(token, number);
        if (read == NumberRead::not_a_number)
            return malformed("the value \"" + token + "\" is not a number");
        if (read == NumberRead::out_of_range)
            return malformed("the value \"" + token + "\" is outside the 32-bit range");
        if (m_values.empty())
            return malformed("\"=\" before any enumerator");
        m_values.pop_back();
        m_counter = number;
        m_values.push_back(std::to_string(m_counter));
        m_unchecked_name.clear();
        m_after_equals = false;
        m_counter += 1;
        return true;
    }
    if (token == "=")
    {
        if (m_values.empty())
            return malformed("\"=\" before any enumerator");
        m_after_equals = true;
        return true;
    }

    std::string name = token;
    clean_name(name, cut_set);
    if (name.empty())
        return true;
    if (!check_last_value())
        return false;
    if (!fits_int32(m_counter))
    {
        // Out of range unless a "=" or "<<" that follows replaces it.
        m_unchecked_name = name;
        m_unchecked_line = m_line;
    }
    if (m_generator.verbose())
    {
        m_generator.set_color(color_yellow);
        m_generator.print_line(name);
    }
    m_names.push_back(name);
    m_values.push_back(std::to_string(m_counter));
    m_counter += 1;
    return true;
}

bool EnumScanner::check_last_value()
{
    if (m_unchecked_name.empty())
        return true;
    m_line = m_unchecked_line;
    return malformed("the enumerator " + m_unchecked_name + " would get the value " + m_values.back() +
                     ", outside the 32-bit range");
}

void EnumScanner::write_class_block(const std::string& name)
{
    m_blocks.push_back(macro_line("ENUM_NAMES", name, m_names) + macro_line("ENUM_VALUES", name, m_values));
    m_names.clear();
    m_values.clear();
}

bool EnumScanner::malformed(const std::string& problem)
{
    m_error = m_path + ":" + std::to_string(m_line) + ": malformed enum" +
              (m_enum_name.empty() ? std::string() : " " + m_enum_name) + ": " + problem;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    Generator generator("ostrell", argc, argv);
    EnumScanner scanner(generator);

    if (!scanner.parse_header(header_path))
    {
        generator.fail(scanner.error() + "; " + output_path + " is not written");
        return generator.exit_code();
    }

    generator.print_parse_complete();

    // The output folder is made by the generators that run first; a missing one is a
    // failed write.
    std::string text = "#pragma once\n";
    for (auto it = scanner.m_blocks.rbegin(); it != scanner.m_blocks.rend(); ++it)
        text += *it + "\n";
    generator.write_output(output_path, text);

    generator.print_line("translating complete");
    return generator.exit_code();
}
