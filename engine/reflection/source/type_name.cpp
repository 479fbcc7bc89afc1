/*
 * Turns a compile-time spelling into an owned type name.
 */
#include "engine/reflection/type_name.h"

#include <string_view>

std::string type_name_from_spelling(NameInfo spelling)
{
    const std::string_view text(spelling.m_text, spelling.m_length);
    constexpr std::string_view class_keyword = "class ";
    // substr clamps to the text's length, so a short "int" compares unequal and stays whole.
    if (text.substr(0, class_keyword.size()) == class_keyword)
        return std::string(text.substr(class_keyword.size()));
    return std::string(text);
}
