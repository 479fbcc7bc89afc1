#include "engine/graphics/graphics_settings.h"

#include "engine/serialization/json_access.h"
#include "engine/serialization/json_values.h"
#include "engine/serialization/pointer_document.h"

#include <json/value.h>

namespace
{
template <class T>
void read_scalar(T& field, const Json::Value& json, const char* key)
{
    const Json::Value& value = json_member(json, key);
    if (is_json_scalar(value) && !read_member(field, value))
        note_ignored_value(key);
}
} // namespace

void Graphics::to_json(Json::Value& value) const
{
    write_member(m_percentage_close_filtering, json_member_to_write(value, "m_percentage_close_filtering"));
    write_member(m_ssao_kernel_size, json_member_to_write(value, "m_ssao_kernel_size"));
    write_member(m_ssao_radius, json_member_to_write(value, "m_ssao_radius"));
    write_member(m_ssao_bias, json_member_to_write(value, "m_ssao_bias"));
}

void Graphics::from_json(const Json::Value& value)
{
    read_scalar(m_percentage_close_filtering, value, "m_percentage_close_filtering");
    read_scalar(m_ssao_kernel_size, value, "m_ssao_kernel_size");
    read_scalar(m_ssao_radius, value, "m_ssao_radius");
    read_scalar(m_ssao_bias, value, "m_ssao_bias");
}

Json::Value write_session_graphics(const Graphics& graphics)
{
    return write_pointer_document_with([&](Json::Value& root) { write_tagged(graphics, root); });
}

void read_session_graphics(Graphics& graphics, const Json::Value& member)
{
    // Read into a copy so that a broken document keeps every setting.
    Graphics read = graphics;
    if (read_pointer_document_with(member, "session graphics",
                                   [&](const Json::Value& root) { read_tagged(read, root); }))
        graphics = read;
}
