// jsoncpp's own parse, at the settings the engine gives it, as the reference the engine's reading
// is timed against (the engine reads its plain files with a reader of its own first).
#pragma once

#include <json/reader.h>

#include <memory>
#include <string_view>

inline bool jsoncpp_parse(std::string_view text, Json::Value& target)
{
    static const Json::CharReaderBuilder builder = []
    {
        Json::CharReaderBuilder made;
        made["stackLimit"] = 256;
        return made;
    }();
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &target, &errors);
}
