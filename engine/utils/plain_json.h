// A fast reader for the plain JSON the engine writes, in front of jsoncpp's parser.
//
// Why it exists: a level's load was bound by jsoncpp's parse of its file (the parse was about
// three quarters of the load), which copies every key and string twice and walks each character
// through several layers. This reader builds the same Json::Value in one pass over the text,
// copying each key and string once.
//
// What it costs: a second parser to keep in step with jsoncpp. It therefore accepts only what
// it can give exactly as jsoncpp gives it: plain JSON (objects, arrays, strings with the short
// escapes, numbers in JSON's own syntax, true, false, null), nested at most
// plain_json_depth_limit deep, with nothing but white space after the root. For any other text
// (comments, "\u" escapes, a byte-order mark, trailing commas, numbers out of range, errors of
// any kind) it returns false having changed nothing, and the caller parses the text with
// jsoncpp, which then gives its own result and its own error text.
//
// Object keys are kept in a table of the process (up to a few thousand short keys, never freed)
// and the members refer to the kept text rather than holding a copy each: a level repeats a few
// dozen keys hundreds of thousands of times (plain_json.cpp says more).
#pragma once

#include <string_view>

namespace Json
{
class Value;
}

// Deeper text is left to jsoncpp, whose own limit then refuses it or reads it.
constexpr int plain_json_depth_limit = 200;

// Parses text into target when text is plain JSON as above; false (target unchanged) otherwise.
bool read_plain_json(std::string_view text, Json::Value& target);
