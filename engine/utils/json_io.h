// The engine's one JSON reader and writer: every document that the engine reads or writes goes
// through these, so a corrupt file is handled the same way everywhere.
#pragma once

#include <string>
#include <string_view>

namespace Json
{
class Value;
}

// Reads the whole file at path into text. A path that cannot be opened, a folder and a failed
// read return false and leave text as it was; an empty file is read as empty text.
bool read_whole_file(const std::string& path, std::string& text);

// Parses the file at path into target. The text is parsed into a temporary first, so on
// failure target is left exactly as it was. A file that cannot be opened or read warns
// "Could not open file: " + path; text that is not JSON warns "Could not parse file: " + path
// followed by the parser's own error text. Returns whether target now holds the file.
bool read_json_file(const std::string& path, Json::Value& target);

// Parses JSON text into target, as read_json_file does for a file; origin names the text in the
// warning ("Could not parse file: " + origin + ...).
bool parse_json(std::string_view text, Json::Value& target, const std::string& origin);
// The same parse without the warning, for a reader that words its own: on failure target is left
// as it was and errors holds the parser's error text.
bool parse_json_quietly(std::string_view text, Json::Value& target, std::string& errors);

// The text of a document in the engine's file form: jsoncpp's stream writer at its default
// settings (one tab per level, comments kept, 17 significant digits, no final line break).
std::string json_to_string(const Json::Value& value);

// Writes the document in that form through the shared file writer (write_file); returns false,
// with its warning, when the file could not be written.
bool write_json_file(const std::string& path, const Json::Value& value);
