#include "engine/resources/material.h"

#include "engine/resources/resource_manager.h"
#include "engine/resources/resource_reference.h"
#include "engine/serialization/json_access.h"
#include "engine/serialization/json_values.h"

#include <json/value.h>

namespace
{
// The texture of that name from the current manager; null without one.
ResourceHandler<Texture> texture_named(const char* name)
{
    ResourceManager* manager = current_resource_manager();
    return manager != nullptr ? manager->get<Texture>(name) : ResourceHandler<Texture>();
}

// Reads one texture key; a handle that is null afterwards takes the fallback.
void read_texture(ResourceHandler<Texture>& handle, const Json::Value& json, const char* key,
                  const char* fallback)
{
    if (!read_member(handle, json_member(json, key)))
        note_ignored_value(key);
    if (!handle)
        handle = texture_named(fallback);
}
} // namespace

Material::Material()
    : m_diffuse(texture_named("default.png")), m_specular(texture_named("white.png")),
      m_normal(texture_named("normal.png"))
{
}

void Material::to_json(Json::Value& value) const
{
    write_member(m_diffuse, json_member_to_write(value, "DiffuseTexture"));
    write_member(m_specular, json_member_to_write(value, "SpecularTexture"));
    write_member(m_normal, json_member_to_write(value, "NormalTexture"));
    write_member(m_diffuse_color, json_member_to_write(value, "DiffuseColor"));
    write_member(m_specular_intensity, json_member_to_write(value, "SpecularIntensity"));
    write_member(m_shininess, json_member_to_write(value, "Shininess"));
}

void Material::from_json(const Json::Value& value)
{
    read_texture(m_diffuse, value, "DiffuseTexture", "error.png");
    read_texture(m_specular, value, "SpecularTexture", "default.png");
    read_texture(m_normal, value, "NormalTexture", "default.png");
    if (!read_member(m_diffuse_color, json_member(value, "DiffuseColor")))
        note_ignored_value("DiffuseColor");
    if (!read_member(m_specular_intensity, json_member(value, "SpecularIntensity")))
        note_ignored_value("SpecularIntensity");
    if (!read_member(m_shininess, json_member(value, "Shininess")))
        note_ignored_value("Shininess");
}
