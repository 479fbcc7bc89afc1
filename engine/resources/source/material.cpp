#include "engine/resources/material.h"

#include "engine/resources/resource_manager.h"
#include "engine/resources/resource_reference.h"
#include "engine/serialization/json_access.h"
#include "engine/serialization/json_values.h"

#include <assimp/material.h>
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

// The first texture of a kind in a model's material: the path as the file writes it, "error.png"
// when the manager knows no texture of that name, the kind's default when the file names none.
ResourceHandler<Texture> model_texture(const aiMaterial& source, aiTextureType kind, const char* default_name)
{
    aiString path;
    if (aiGetMaterialString(&source, AI_MATKEY_TEXTURE(kind, 0), &path) != AI_SUCCESS || path.length == 0)
        return texture_named(default_name);
    ResourceHandler<Texture> texture = texture_named(path.C_Str());
    return texture ? texture : texture_named("error.png");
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

Material read_model_material(const aiMaterial& source)
{
    Material material;
    // One buffer for both colours: a file without a specular colour leaves the diffuse colour in
    // it, whose red then becomes the specular intensity.
    aiColor4D color(0.0f, 0.0f, 0.0f, 0.0f);
    aiGetMaterialColor(&source, AI_MATKEY_COLOR_DIFFUSE, &color);
    const bool opaque_black = color.r == 0.0f && color.g == 0.0f && color.b == 0.0f && color.a == 1.0f;
    material.m_diffuse_color = opaque_black ? glm::vec4(1.0f) : glm::vec4(color.r, color.g, color.b, color.a);
    aiGetMaterialColor(&source, AI_MATKEY_COLOR_SPECULAR, &color);
    material.m_specular_intensity = color.r;
    float shininess = 0.0f;
    aiGetMaterialFloat(&source, AI_MATKEY_SHININESS, &shininess);
    if (shininess != 0.0f)
        material.m_shininess = shininess;
    material.m_diffuse = model_texture(source, aiTextureType_DIFFUSE, "default.png");
    material.m_specular = model_texture(source, aiTextureType_SPECULAR, "white.png");
    material.m_normal = model_texture(source, aiTextureType_NORMALS, "normal.png");
    return material;
}
