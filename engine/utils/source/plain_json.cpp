#include "engine/utils/plain_json.h"

#include <json/value.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_set>

namespace
{
// The object keys of the documents read, kept for the life of the process; a member whose key is
// kept here refers to the kept text (a jsoncpp static-string key) instead of holding a copy.
//
// Why it exists: a level repeats a few dozen keys ("Key", "Value", "ID", "m_owner", ...) hundreds
// of thousands of times, and jsoncpp copies each member's key into a block of its own: about a
// third of the blocks a level's document allocates, and frees again when it is dropped (the C
// library then merges them at the next large allocation, inside the next load). A kept key costs
// one hash lookup instead of the block; copies of the document share the kept text too.
//
// What it costs: kept keys are never freed; at most interned_key_limit keys of at most
// interned_key_length bytes are kept, and other keys (and keys holding a NUL, which a static
// string cannot) are copied into the document as before. The table is shared by every thread: a
// document's read holds its lock throughout.
class InternedKeys
{
public:
    static constexpr std::size_t interned_key_limit = 4096;
    static constexpr std::size_t interned_key_length = 64;

    static InternedKeys& instance()
    {
        // Never destroyed: documents read before static destruction may still refer to it.
        static auto* const keys = new InternedKeys;
        return *keys;
    }

    std::mutex& mutex() { return m_mutex; }

    // The kept, NUL-terminated copy of key; null when key is not kept (the table is full, the key
    // is too long or holds a NUL). The caller holds mutex().
    const char* find_or_keep(std::string_view key)
    {
        if (const auto found = m_index.find(key); found != m_index.end())
            return found->data();
        if (m_index.size() >= interned_key_limit || key.size() > interned_key_length ||
            std::memchr(key.data(), '\0', key.size()) != nullptr)
            return nullptr;
        const std::string& kept = m_texts.emplace_back(key);
        m_index.insert(kept);
        return kept.c_str();
    }

private:
    std::mutex m_mutex;
    std::deque<std::string> m_texts; // a deque never moves its elements, so the views stay valid
    std::unordered_set<std::string_view> m_index;
};

// One pass over the text; every function returns false at the first thing it does not read
// exactly as jsoncpp would, and the whole read is then left to jsoncpp.
class PlainJsonReader
{
public:
    explicit PlainJsonReader(std::string_view text) : m_at(text.data()), m_end(text.data() + text.size()) {}

    bool read_root(Json::Value& root)
    {
        skip_space();
        if (!read_value(root, 0))
            return false;
        skip_space();
        return m_at == m_end;
    }

private:
    void skip_space()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\t' || *m_at == '\r'))
            ++m_at;
    }

    bool read_value(Json::Value& value, int depth)
    {
        if (m_at == m_end)
            return false;
        switch (*m_at)
        {
        case '{':
            return read_object(value, depth + 1);
        case '[':
            return read_array(value, depth + 1);
        case '"':
        {
            const char* begin = nullptr;
            const char* end = nullptr;
            if (!read_string(begin, end))
                return false;
            value = Json::Value(begin, end);
            return true;
        }
        case 't':
            return read_word("true", Json::Value(true), value);
        case 'f':
            return read_word("false", Json::Value(false), value);
        case 'n':
            return read_word("null", Json::Value(), value);
        default:
            return read_number(value);
        }
    }

    bool read_word(std::string_view word, Json::Value meaning, Json::Value& value)
    {
        if (static_cast<size_t>(m_end - m_at) < word.size() || std::string_view(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        value = std::move(meaning);
        return true;
    }

    bool read_object(Json::Value& value, int depth)
    {
        if (depth > plain_json_depth_limit)
            return false;
        value = Json::Value(Json::objectValue);
        ++m_at;
        skip_space();
        if (m_at != m_end && *m_at == '}')
        {
            ++m_at;
            return true;
        }
        while (true)
        {
            const char* key_begin = nullptr;
            const char* key_end = nullptr;
            if (m_at == m_end || *m_at != '"' || !read_string(key_begin, key_end))
                return false;
            skip_space();
            if (m_at == m_end || *m_at != ':')
                return false;
            ++m_at;
            skip_space();
            // A key given twice keeps its last value, as jsoncpp does: the slot is overwritten.
            if (!read_value(member_slot(value, key_begin, key_end), depth))
                return false;
            skip_space();
            if (m_at == m_end)
                return false;
            if (*m_at == '}')
            {
                ++m_at;
                return true;
            }
            if (*m_at != ',')
                return false;
            ++m_at;
            skip_space();
        }
    }

    bool read_array(Json::Value& value, int depth)
    {
        if (depth > plain_json_depth_limit)
            return false;
        value = Json::Value(Json::arrayValue);
        ++m_at;
        skip_space();
        if (m_at != m_end && *m_at == ']')
        {
            ++m_at;
            return true;
        }
        while (true)
        {
            if (!read_value(value.append(Json::Value()), depth))
                return false;
            skip_space();
            if (m_at == m_end)
                return false;
            if (*m_at == ']')
            {
                ++m_at;
                return true;
            }
            if (*m_at != ',')
                return false;
            ++m_at;
            skip_space();
        }
    }

    // The member of object under the key [begin, end), created null when absent; its key is the
    // kept text when the key can be kept.
    Json::Value& member_slot(Json::Value& object, const char* begin, const char* end)
    {
        const char* kept = m_keys.find_or_keep(std::string_view(begin, static_cast<size_t>(end - begin)));
        if (kept != nullptr)
            return object[Json::StaticString(kept)];
        return *object.demand(begin, end);
    }

    // The string at m_at (its opening quote): [begin, end) is its text, in the text itself when
    // it holds no escape, else in m_decoded. Raw bytes of any value are kept, as jsoncpp keeps
    // them; only the short escapes are decoded here.
    bool read_string(const char*& begin, const char*& end)
    {
        const char* at = ++m_at;
        while (at != m_end && *at != '"' && *at != '\\')
            ++at;
        if (at == m_end)
            return false;
        if (*at == '"')
        {
            begin = m_at;
            end = at;
            m_at = at + 1;
            return true;
        }
        m_decoded.assign(m_at, at);
        while (at != m_end && *at != '"')
        {
            if (*at != '\\')
            {
                m_decoded.push_back(*at++);
                continue;
            }
            if (++at == m_end)
                return false;
            switch (*at++)
            {
            case '"':
                m_decoded.push_back('"');
                break;
            case '/':
                m_decoded.push_back('/');
                break;
            case '\\':
                m_decoded.push_back('\\');
                break;
            case 'b':
                m_decoded.push_back('\b');
                break;
            case 'f':
                m_decoded.push_back('\f');
                break;
            case 'n':
                m_decoded.push_back('\n');
                break;
            case 'r':
                m_decoded.push_back('\r');
                break;
            case 't':
                m_decoded.push_back('\t');
                break;
            case 'u':
                if (!read_code_point(at))
                    return false;
                break;
            default:
                return false;
            }
        }
        if (at == m_end)
            return false;
        begin = m_decoded.data();
        end = m_decoded.data() + m_decoded.size();
        m_at = at + 1;
        return true;
    }

    // Four hex digits at at, inside the current string (which must not end before them).
    bool read_hex4(const char*& at, unsigned int& unit)
    {
        if (m_end - at < 4)
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i)
        {
            const char c = *at++;
            unit <<= 4;
            if (c >= '0' && c <= '9')
                unit += static_cast<unsigned int>(c - '0');
            else if (c >= 'a' && c <= 'f')
                unit += static_cast<unsigned int>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                unit += static_cast<unsigned int>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // "\u" escapes as jsoncpp decodes them: a high surrogate takes the next "\u" unit as its
    // second half whatever that unit is; every other unit (a lone low surrogate too) is the code
    // point; the result is written as UTF-8.
    bool read_code_point(const char*& at)
    {
        unsigned int code = 0;
        if (!read_hex4(at, code))
            return false;
        if (code >= 0xD800 && code <= 0xDBFF)
        {
            unsigned int second = 0;
            if (m_end - at < 6 || at[0] != '\\' || at[1] != 'u')
                return false;
            at += 2;
            if (!read_hex4(at, second))
                return false;
            code = 0x10000 + ((code & 0x3FF) << 10) + (second & 0x3FF);
        }
        if (code <= 0x7F)
            m_decoded.push_back(static_cast<char>(code));
        else if (code <= 0x7FF)
        {
            m_decoded.push_back(static_cast<char>(0xC0 | (code >> 6)));
            m_decoded.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else if (code <= 0xFFFF)
        {
            m_decoded.push_back(static_cast<char>(0xE0 | (code >> 12)));
            m_decoded.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            m_decoded.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else
        {
            m_decoded.push_back(static_cast<char>(0xF0 | (code >> 18)));
            m_decoded.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            m_decoded.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            m_decoded.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        return true;
    }

    // A number in JSON's own syntax. Without a fraction or an exponent it is an integer as
    // jsoncpp makes it: a signed integer when it fits one (negative ones always are), else an
    // unsigned one; a larger integer, and any number with a fraction or an exponent, is a double
    // read by the C library (as jsoncpp's stream read does); one out of the double's range is
    // left to jsoncpp.
    bool read_number(Json::Value& value)
    {
        const char* begin = m_at;
        const char* at = m_at;
        const bool negative = *at == '-';
        if (negative)
            ++at;
        if (at == m_end || *at < '0' || *at > '9')
            return false;
        if (*at == '0')
            ++at;
        else
            while (at != m_end && *at >= '0' && *at <= '9')
                ++at;
        const char* digits_end = at;
        bool integer = true;
        if (at != m_end && *at == '.')
        {
            integer = false;
            if (++at == m_end || *at < '0' || *at > '9')
                return false;
            while (at != m_end && *at >= '0' && *at <= '9')
                ++at;
        }
        if (at != m_end && (*at == 'e' || *at == 'E'))
        {
            integer = false;
            if (++at != m_end && (*at == '+' || *at == '-'))
                ++at;
            if (at == m_end || *at < '0' || *at > '9')
                return false;
            while (at != m_end && *at >= '0' && *at <= '9')
                ++at;
        }
        // jsoncpp reads on through letters and further signs into one token; such text is its to
        // judge.
        if (at != m_end && (*at == '.' || *at == '-' || *at == '+' || (*at >= 'a' && *at <= 'z') ||
                            (*at >= 'A' && *at <= 'Z') || (*at >= '0' && *at <= '9')))
            return false;
        m_at = at;

        if (integer)
        {
            constexpr uint64_t limit = UINT64_MAX;
            const uint64_t most = negative ? uint64_t{1} << 63 : limit;
            uint64_t magnitude = 0;
            bool fits = true;
            for (const char* digit = negative ? begin + 1 : begin; digit != digits_end; ++digit)
            {
                const uint64_t d = static_cast<uint64_t>(*digit - '0');
                if (magnitude > (most - d) / 10)
                {
                    fits = false;
                    break;
                }
                magnitude = magnitude * 10 + d;
            }
            if (fits)
            {
                if (negative)
                    value = Json::Value(static_cast<Json::LargestInt>(-static_cast<__int128>(magnitude)));
                else if (magnitude <= static_cast<uint64_t>(INT64_MAX))
                    value = Json::Value(static_cast<Json::LargestInt>(magnitude));
                else
                    value = Json::Value(static_cast<Json::LargestUInt>(magnitude));
                return true;
            }
        }
        m_number.assign(begin, at);
        errno = 0;
        char* parsed_end = nullptr;
        const double number = std::strtod(m_number.c_str(), &parsed_end);
        if (errno == ERANGE || parsed_end != m_number.c_str() + m_number.size())
            return false;
        value = Json::Value(number);
        return true;
    }

    InternedKeys& m_keys = InternedKeys::instance();
    const char* m_at;
    const char* m_end;
    std::string m_decoded;
    std::string m_number;
};
} // namespace

bool read_plain_json(std::string_view text, Json::Value& target)
{
    Json::Value parsed;
    {
        const std::lock_guard<std::mutex> lock(InternedKeys::instance().mutex());
        PlainJsonReader reader(text);
        if (!reader.read_root(parsed))
            return false;
    }
    target.swap(parsed);
    return true;
}
