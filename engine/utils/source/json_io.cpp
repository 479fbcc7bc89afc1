#include "engine/utils/json_io.h"

#include "engine/base/report.h"
#include "engine/utils/file_writer.h"
#include "engine/utils/plain_json.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Nesting deeper than this is refused instead of recursing the parser into a stack overflow.
constexpr int json_stack_limit = 256;

const Json::CharReaderBuilder& reader_builder()
{
    static const Json::CharReaderBuilder builder = []
    {
        Json::CharReaderBuilder made;
        made["stackLimit"] = json_stack_limit;
        return made;
    }();
    return builder;
}
} // namespace

bool read_whole_file(const std::string& path, std::string& text)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    // A folder opens on this platform, but it is no file to read.
    bool read_ok = fstat(fd, &status) == 0 && !S_ISDIR(status.st_mode);
    std::string contents;
    if (read_ok && S_ISREG(status.st_mode))
        contents.reserve(static_cast<size_t>(status.st_size));
    char buffer[65536];
    while (read_ok)
    {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0)
        {
            read_ok = errno == EINTR;
            continue;
        }
        contents.append(buffer, static_cast<size_t>(count));
    }
    close(fd);
    if (read_ok)
        text = std::move(contents);
    return read_ok;
}

bool parse_json_quietly(std::string_view text, Json::Value& target, std::string& errors)
{
    // The engine's own files are plain JSON, read by the fast reader; anything else, and every
    // error, is jsoncpp's to read and report.
    if (read_plain_json(text, target))
        return true;
    const std::unique_ptr<Json::CharReader> reader(reader_builder().newCharReader());
    Json::Value parsed;
    bool parsed_ok = false;
    try
    {
        parsed_ok = reader->parse(text.data(), text.data() + text.size(), &parsed, &errors);
    }
    catch (const Json::Exception& exception)
    {
        // jsoncpp throws rather than reports when the stack limit is exceeded.
        errors = exception.what();
    }
    if (!parsed_ok)
        return false;
    target.swap(parsed);
    return true;
}

bool parse_json(std::string_view text, Json::Value& target, const std::string& origin)
{
    std::string errors;
    if (parse_json_quietly(text, target, errors))
        return true;
    report_warning("Could not parse file: " + origin + "\n" + errors);
    return false;
}

bool read_json_file(const std::string& path, Json::Value& target)
{
    std::string text;
    if (!read_whole_file(path, text))
    {
        report_warning("Could not open file: " + path);
        return false;
    }
    return parse_json(text, target, path);
}

std::string json_to_string(const Json::Value& value)
{
    static const Json::StreamWriterBuilder builder;
    return Json::writeString(builder, value);
}

bool write_json_file(const std::string& path, const Json::Value& value)
{
    return write_file(path, json_to_string(value));
}
