/*
 * Checks the text of an md5mesh file before the model importer gets it, and describes the first
 * fault found. The text is taken line by line: Lines strips comments and splits each line into
 * words, and matches compares the words with a pattern and collects the integers. md5mesh_fault
 * walks the format in its fixed order (header, joints, then each mesh) and checks counts,
 * numbering and cross references on the way. Mesh loading first asks checked_as_md5mesh whether
 * the check applies, and refuses the file when the fault is not empty.
 */
#include "engine/resources/md5mesh_check.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

namespace
{
bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  // tolower is undefined for negative values, which a
                                                  // plain char above 0x7f can have; hence the cast.
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

bool holds_ignoring_case(std::string_view text, std::string_view word)
{
    return std::search(text.begin(), text.end(), word.begin(), word.end(),
                       [](char x, char y) {
                           return std::tolower(static_cast<unsigned char>(x)) ==
                                  std::tolower(static_cast<unsigned char>(y));
                       }) != text.end();
}

// A line's words, split at spaces and tabs; a quoted string (which may hold spaces) is one word
// with its quotes. Empty with a fault when a quote is not closed or is not followed by a space.
bool split_words(std::string_view line, std::vector<std::string_view>& words)
{
    words.clear();
    size_t at = 0;
    while (at < line.size())
    {
        if (line[at] == ' ' || line[at] == '\t')
        {
            ++at;
            continue;
        }
        size_t end = at;
        if (line[at] == '"')
        {
            // The search starts after the opening quote. Blanks inside the quotes stay in the
            // word, so "a b" with its quotes is one word.
            end = line.find('"', at + 1);
            if (end == std::string_view::npos)
                return false;
            ++end;
            if (end < line.size() && line[end] != ' ' && line[end] != '\t')
                return false;
        }
        else
        {
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '"')
                ++end;
            // A quote in the middle of a word, as in ab"c", is refused rather than split into two
            // words.
            if (end < line.size() && line[end] == '"')
                return false;
        }
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return true;
}

bool is_integer(std::string_view word, long& value)
{
    // At most nine digits, so a value fits a 32-bit long, and so does the sum of two: 999999999 +
    // 999999999 = 1999999998, below 2147483647.
    if (word.empty() || word.size() > 9 + (word[0] == '-' ? 1u : 0u))
        return false;
    // from_chars stops at the first character it cannot use, so the end is compared too: "12x"
    // parses as 12 but is refused.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
}

// A decimal number: an optional minus, digits with an optional fraction, an optional exponent.
bool is_number(std::string_view word)
{
    size_t at = 0;
    const auto digits = [&]
    {
        const size_t start = at;
        while (at < word.size() && std::isdigit(static_cast<unsigned char>(word[at])))
            ++at;
        return at - start;
    };
    if (at < word.size() && word[at] == '-')
        ++at;
    size_t count = digits();
    if (at < word.size() && word[at] == '.')
    {
        ++at;
        count += digits();
    }
    // Digits on either side of the point are enough: "5." and "-.5" pass, "." and "-" do not.
    if (count == 0)
        return false;
    if (at < word.size() && (word[at] == 'e' || word[at] == 'E'))
    {
        ++at;
        if (at < word.size() && (word[at] == '-' || word[at] == '+'))
            ++at;
        if (digits() == 0)
            return false;
    }
    return at == word.size();
}

bool is_quoted(std::string_view word)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    return word.size() >= 2 && word.front() == '"' && word.back() == '"';
}

// Whether the words have the form of the pattern: "i" an integer, "f" a number, "s" a quoted
// string, anything else that word itself.
bool matches(const std::vector<std::string_view>& words, const std::vector<std::string_view>& pattern,
             std::vector<long>& integers)
{
    integers.clear();
    if (words.size() != pattern.size())
        return false;
    for (size_t i = 0; i < words.size(); ++i)
    {
        long value = 0;
        if (pattern[i] == "i")
        {
            if (!is_integer(words[i], value))
                return false;
            // Integers alone are collected, so indices into them skip the other words: in a vertex
            // line, 0 is its number, 1 its first weight and 2 its weight count.
            integers.push_back(value);
        }
        else if (pattern[i] == "f")
        {
            if (!is_number(words[i]))
                return false;
        }
        else if (pattern[i] == "s")
        {
            if (!is_quoted(words[i]))
                return false;
        }
        else if (words[i] != pattern[i])
        {
            return false;
        }
    }
    return true;
}

// The text's lines that hold anything besides spaces and a "//" comment, with their numbers.
class Lines
{
public:
    // Keeps a view, not a copy: the text must outlive this object.
    explicit Lines(std::string_view text) : m_text(text) {}

    // The next line's words; false at the end of the text or when a line cannot be split.
    bool next(std::vector<std::string_view>& words)
    {
        // The test for 0 lets an empty text through once; afterwards m_at is past the end and the
        // loop stops.
        while (m_at < m_text.size() || m_at == 0)
        {
            const size_t end = std::min(m_text.find('\n', m_at), m_text.size());
            std::string_view line = m_text.substr(m_at, end - m_at);
            m_at = end + 1;
            ++m_number;
            // With "\r\n" line ends the '\r' would otherwise become part of the last word.
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            // The comment is cut before the split, so a stray quote inside it is no fault.
            const size_t comment = line.find("//");
            if (comment != std::string_view::npos)
                line = line.substr(0, comment);
            if (!split_words(line, words))
            {
                // Tells this failure apart from the end of the text, since both return false.
                m_split_failed = true;
                return false;
            }
            if (!words.empty())
                return true;
            if (end == m_text.size())
                break;
        }
        // The caller's vector may still hold the previous line; empty words are how the end of the
        // text is recognised.
        words.clear();
        return false;
    }
    int number() const { return m_number; }
    bool split_failed() const { return m_split_failed; }

private:
    std::string_view m_text;
    size_t m_at = 0;
    int m_number = 0;
    bool m_split_failed = false;
};
} // namespace

// Either sign is enough, in upper or lower case: the extension of the path, or the word
// "MD5Version" anywhere in the text, whatever the file is called.
bool checked_as_md5mesh(std::string_view path, std::string_view text)
{
    const std::string_view extension = ".md5mesh";
    return (path.size() >= extension.size() &&
            equal_ignoring_case(path.substr(path.size() - extension.size()), extension)) ||
           holds_ignoring_case(text, "MD5Version");
}

std::string md5mesh_fault(std::string_view text)
{
    for (const char c : text)
    {
        // Through unsigned char, bytes from 0x80 up compare as 128 to 255 and are refused, so
        // accented letters in names are too.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n' && c != '\r' && c != '\t') || byte > 0x7e)
            return "a byte that is not text (" + std::to_string(byte) + ")";
    }
    Lines lines(text);
    std::vector<std::string_view> words;
    std::vector<long> values;
    std::string fault;
    // Reads the next line into `values` when it has the pattern's form; otherwise sets the fault.
    const auto expect = [&](const std::vector<std::string_view>& pattern, const char* what)
    {
        if (lines.next(words) && matches(words, pattern, values))
            return true;
        // The split is tested first: a line that opens with an unclosed quote also leaves no words
        // and would pass for the end of the text.
        if (lines.split_failed())
            fault = "line " + std::to_string(lines.number()) + ": an unclosed or misplaced quote";
        else if (words.empty())
            fault = std::string("the text ends where ") + what + " was expected";
        else
            fault = "line " + std::to_string(lines.number()) + ": " + what + " was expected";
        return false;
    };
    // Names the line read last, so it must be used before the next read.
    const auto at_line = [&](const std::string& what)
    { return "line " + std::to_string(lines.number()) + ": " + what; };

    // The chain stops at the first failure, which keeps its fault; on success the values are those
    // of the last pattern, here numJoints.
    if (!expect({"MD5Version", "10"}, "\"MD5Version 10\"") ||
        !expect({"commandline", "s"}, "\"commandline\"") || !expect({"numJoints", "i"}, "\"numJoints\""))
        return fault;
    const long joints = values[0];
    if (joints < 1)
        return at_line("numJoints is not at least 1");
    if (!expect({"numMeshes", "i"}, "\"numMeshes\""))
        return fault;
    const long meshes = values[0];
    if (meshes < 1)
        return at_line("numMeshes is not at least 1");

    if (!expect({"joints", "{"}, "\"joints {\""))
        return fault;
    // Each round consumes a line, and nothing is reserved from the count, so an excessive count
    // simply runs into a line of another form or the end of the text.
    for (long joint = 0; joint < joints; ++joint)
    {
        if (!expect({"s", "i", "(", "f", "f", "f", ")", "(", "f", "f", "f", ")"}, "a joint"))
            return fault;
        // Joint 0 can only have parent -1, joint 3 one of -1 to 2; this rules out cycles.
        if (values[0] < -1 || values[0] >= joint)
            return at_line("the parent is neither -1 nor an earlier joint");
    }
    if (!expect({"}"}, "the end of the joints (\"}\")"))
        return fault;

    for (long mesh = 0; mesh < meshes; ++mesh)
    {
        if (!expect({"mesh", "{"}, "\"mesh {\"") || !expect({"shader", "s"}, "\"shader\"") ||
            !expect({"numverts", "i"}, "\"numverts\""))
            return fault;
        const long verts = values[0];
        if (verts < 1)
            return at_line("numverts is not at least 1");
        // The weights each vertex names, checked once the weights are counted.
        std::vector<std::pair<long, int>> weight_ends; // one past the last weight, and its line
        for (long vert = 0; vert < verts; ++vert)
        {
            if (!expect({"vert", "i", "(", "f", "f", ")", "i", "i"}, "a vertex"))
                return fault;
            if (values[0] != vert)
                return at_line("the vertex is not number " + std::to_string(vert));
            if (values[1] < 0 || values[2] < 0)
                return at_line("the vertex's weights are negative");
            // A vertex with first weight 4 and count 3 uses weights 4 to 6, so its end is 7 and
            // numweights must be at least 7.
            weight_ends.emplace_back(values[1] + values[2], lines.number());
        }
        if (!expect({"numtris", "i"}, "\"numtris\""))
            return fault;
        const long tris = values[0];
        if (tris < 1)
            return at_line("numtris is not at least 1");
        for (long tri = 0; tri < tris; ++tri)
        {
            if (!expect({"tri", "i", "i", "i", "i"}, "a triangle"))
                return fault;
            if (values[0] != tri)
                return at_line("the triangle is not number " + std::to_string(tri));
            // Value 0 is the triangle's own number; 1 to 3 are its corners.
            for (size_t corner = 1; corner < 4; ++corner)
                if (values[corner] < 0 || values[corner] >= verts)
                    return at_line("the triangle names a vertex that does not exist");
        }
        if (!expect({"numweights", "i"}, "\"numweights\""))
            return fault;
        const long weights = values[0];
        // Zero passes here, unlike the other counts; each vertex must then have first weight 0 and
        // count 0.
        if (weights < 0)
            return at_line("numweights is negative");
        for (long weight = 0; weight < weights; ++weight)
        {
            if (!expect({"weight", "i", "i", "f", "(", "f", "f", "f", ")"}, "a weight"))
                return fault;
            if (values[0] != weight)
                return at_line("the weight is not number " + std::to_string(weight));
            if (values[1] < 0 || values[1] >= joints)
                return at_line("the weight names a joint that does not exist");
        }
        // The stored line is reported because the reader is already past the weights by now.
        for (const auto& [end, line] : weight_ends)
            if (end > weights)
                return "line " + std::to_string(line) + ": the vertex names weights past the last one";
        if (!expect({"}"}, "the end of the mesh (\"}\")"))
            return fault;
    }
    if (lines.next(words))
        return at_line("text follows the last mesh");
    // No further line was returned, either because the text ended or because a line could not be
    // split; only the second is a fault.
    if (lines.split_failed())
        return at_line("an unclosed or misplaced quote");
    return {};
}
