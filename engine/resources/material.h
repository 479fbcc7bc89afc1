// Material: how one part of a mesh is shaded. A value, not a resource: it names its
// three textures through counted handles and is copied into every model that uses it. Meshes
// read one per part from their model file; a Model binds its textures when it draws the part.
#pragma once

#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"
#include "engine/resources/resource.h"
#include "engine/resources/texture.h"

#include <glm/vec4.hpp>

#include <string>

struct aiMaterial;

class Material : public Serializable
{
public:
    // The textures "default.png", "white.png" and "normal.png" from the current resource manager
    // (each loaded on first use and counted once; null without a manager or such a texture),
    // colour (1, 1, 1, 1), specular intensity 0.1, shininess 256.
    Material();
    // Copies count one more reference on each texture; a move copies too.
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;
    ~Material() override = default;

    // {"DiffuseTexture", "SpecularTexture", "NormalTexture": {"Resource Name": name | null},
    //  "DiffuseColor": [r, g, b, a], "SpecularIntensity": real, "Shininess": real}.
    void to_json(Json::Value& value) const override;
    // Absent keys keep their values. A texture that reads as null afterwards falls back to
    // "error.png" (diffuse) or "default.png" (specular, normal).
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return "Material"; }

    ResourceHandler<Texture> m_diffuse;
    ResourceHandler<Texture> m_specular;
    ResourceHandler<Texture> m_normal;
    glm::vec4 m_diffuse_color{1.0f, 1.0f, 1.0f, 1.0f};
    float m_specular_intensity = 0.1f;
    float m_shininess = 256.0f;
};
SPELL_CLASS(Material)

// The material of one part of an imported model, starting from the defaults:
// - diffuse colour: "$clr.diffuse" as read into (0, 0, 0, 0), except that opaque black shows white;
// - specular intensity: the red of "$clr.specular" read into the same buffer (without one, the
//   red of the diffuse colour as read);
// - shininess: "$mat.shininess" when present and not 0;
// - textures: the first diffuse, specular and normals texture, looked up by the path exactly as
//   the file writes it in the current resource manager; "error.png" when it knows no texture of
//   that name; the default texture of the kind when the file names none.
// The reading reports nothing of its own; a missing fallback leaves a null handle.
Material read_model_material(const aiMaterial& source);
