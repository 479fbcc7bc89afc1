/*
 * Keeps the part colours of the content's models in one table and turns them into images and
 * materials. write_character_images() writes a plain body image for each skinned kind;
 * add_character_model() gives an object the mesh of its kind and one material per part, asking for
 * the body image by the same name. The two get that name from one helper, so they can't drift
 * apart. The overload with a part and the coin function build on the plain add_character_model()
 * and then recolour single materials.
 */
#include "character_models.h"

#include "engine/components/model.h"
#include "engine/core/object.h"
#include "engine/resources/material.h"
#include "engine/resources/mesh.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/texture.h"

#include <glm/common.hpp>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace
{
// A model's part colours in its parts' order, as scripts/make_meshes.py colours them; skinned
// models show their first part's colour from the image "<kind>_body.png".
struct CharacterModel
{
    // A view of a string literal in the table below, so it stays valid for the whole program.
    std::string_view kind;
    // Decides where the first part's colour comes from: an image when set, otherwise the
    // material's own colour like the other parts.
    bool skinned;
    // The position in this list is the part number and later the material's index, so reordering
    // entries recolours the wrong parts. A skinned model needs at least one entry, since its first
    // is read without a check.
    std::vector<glm::vec4> colours;
};

// The table is built on the first call and then shared. It is not changed afterwards, so pointers
// to its records stay valid.
const std::vector<CharacterModel>& character_models()
{
    static const std::vector<CharacterModel> models = {
        {"minion",
         true,
         {{0.85f, 0.2f, 0.2f, 1.0f},
          {0.35f, 0.1f, 0.1f, 1.0f},
          {0.95f, 0.95f, 0.92f, 1.0f},
          {0.08f, 0.06f, 0.08f, 1.0f},
          {0.08f, 0.06f, 0.08f, 1.0f},
          {0.5f, 0.12f, 0.12f, 1.0f},
          {0.5f, 0.12f, 0.12f, 1.0f}}},
        {"cactus",
         true,
         {{0.3f, 0.65f, 0.25f, 1.0f},
          {0.32f, 0.6f, 0.25f, 1.0f},
          {0.32f, 0.6f, 0.25f, 1.0f},
          {0.95f, 0.9f, 0.6f, 1.0f},
          {0.95f, 0.45f, 0.7f, 1.0f},
          {0.08f, 0.06f, 0.08f, 1.0f},
          {0.15f, 0.3f, 0.1f, 1.0f},
          {0.45f, 0.3f, 0.15f, 1.0f},
          {0.45f, 0.3f, 0.15f, 1.0f}}},
        {"ranged",
         true,
         {{0.65f, 0.35f, 0.8f, 1.0f},
          {0.5f, 0.25f, 0.62f, 1.0f},
          {0.08f, 0.06f, 0.08f, 1.0f},
          {0.95f, 0.95f, 0.92f, 1.0f},
          {0.08f, 0.06f, 0.08f, 1.0f},
          {0.3f, 0.2f, 0.35f, 1.0f},
          {0.7f, 1.0f, 0.4f, 1.0f},
          {0.35f, 0.18f, 0.4f, 1.0f},
          {0.35f, 0.18f, 0.4f, 1.0f}}},
        {"icy",
         true,
         {{0.55f, 0.8f, 1.0f, 1.0f},
          {0.8f, 0.95f, 1.0f, 1.0f},
          {0.1f, 0.2f, 0.45f, 1.0f},
          {0.8f, 0.95f, 1.0f, 1.0f},
          {0.4f, 0.6f, 0.8f, 1.0f},
          {0.4f, 0.6f, 0.8f, 1.0f}}},
        {"kamika",
         true,
         {{0.95f, 0.55f, 0.1f, 1.0f},
          {0.3f, 0.28f, 0.3f, 1.0f},
          {0.75f, 0.65f, 0.45f, 1.0f},
          {1.0f, 0.9f, 0.3f, 1.0f},
          {0.95f, 0.95f, 0.92f, 1.0f},
          {0.08f, 0.06f, 0.08f, 1.0f},
          {0.3f, 0.28f, 0.3f, 1.0f},
          {0.3f, 0.28f, 0.3f, 1.0f}}},
        {"beefy",
         true,
         {{0.55f, 0.25f, 0.15f, 1.0f},
          {0.8f, 0.6f, 0.45f, 1.0f},
          {0.5f, 0.22f, 0.13f, 1.0f},
          {1.0f, 0.85f, 0.2f, 1.0f},
          {0.45f, 0.2f, 0.12f, 1.0f},
          {0.45f, 0.2f, 0.12f, 1.0f},
          {0.3f, 0.15f, 0.08f, 1.0f},
          {0.3f, 0.15f, 0.08f, 1.0f}}},
        {"maxion",
         true,
         {{0.9f, 0.85f, 0.3f, 1.0f},
          {0.98f, 0.95f, 0.75f, 1.0f},
          {0.75f, 0.65f, 0.25f, 1.0f},
          {0.55f, 0.4f, 0.25f, 1.0f},
          {0.8f, 0.1f, 0.1f, 1.0f},
          {0.45f, 0.35f, 0.15f, 1.0f},
          {0.45f, 0.35f, 0.15f, 1.0f},
          {0.45f, 0.35f, 0.15f, 1.0f},
          {0.45f, 0.35f, 0.15f, 1.0f}}},
        {"knockback",
         true,
         {{0.3f, 0.4f, 0.9f, 1.0f},
          {0.9f, 0.15f, 0.15f, 1.0f},
          {0.9f, 0.15f, 0.15f, 1.0f},
          {0.95f, 0.95f, 0.92f, 1.0f},
          {0.95f, 0.95f, 0.92f, 1.0f},
          {0.08f, 0.06f, 0.08f, 1.0f},
          {0.2f, 0.25f, 0.6f, 1.0f},
          {0.2f, 0.25f, 0.6f, 1.0f}}},
        {"boss",
         true,
         {{0.35f, 0.15f, 0.4f, 1.0f},
          {0.25f, 0.55f, 0.2f, 1.0f},
          {0.12f, 0.02f, 0.08f, 1.0f},
          {0.95f, 0.92f, 0.8f, 1.0f},
          {1.0f, 0.8f, 0.1f, 1.0f},
          {0.35f, 0.22f, 0.12f, 1.0f}}},
        {"seed", false, {{0.45f, 0.3f, 0.15f, 1.0f}, {0.85f, 0.2f, 0.2f, 1.0f}, {0.3f, 0.75f, 0.25f, 1.0f}}},
        {"bow",
         false,
         {{0.6f, 0.4f, 0.2f, 1.0f},
          {0.3f, 0.18f, 0.1f, 1.0f},
          {0.95f, 0.92f, 0.85f, 1.0f},
          {0.85f, 0.85f, 0.9f, 1.0f}}},
        {"arrows",
         false,
         {{0.85f, 0.75f, 0.5f, 1.0f},
          {0.75f, 0.75f, 0.8f, 1.0f},
          {0.85f, 0.2f, 0.2f, 1.0f},
          {0.4f, 0.25f, 0.12f, 1.0f}}},
        {"heart", false, {{0.9f, 0.15f, 0.25f, 1.0f}, {1.0f, 0.75f, 0.8f, 1.0f}}},
        {"potion",
         false,
         {{0.8f, 0.25f, 0.8f, 1.0f}, {0.95f, 0.9f, 0.75f, 1.0f}, {0.6f, 0.42f, 0.25f, 1.0f}}},
        {"coin", false, {{0.95f, 0.8f, 0.15f, 1.0f}, {1.0f, 0.95f, 0.6f, 1.0f}}},
        {"vine", false, {{0.3f, 0.8f, 0.3f, 1.0f}, {0.2f, 0.6f, 0.2f, 1.0f}, {0.95f, 0.85f, 0.3f, 1.0f}}},
        {"bell",
         false,
         {{0.95f, 0.75f, 0.2f, 1.0f},
          {0.7f, 0.5f, 0.12f, 1.0f},
          {0.35f, 0.3f, 0.25f, 1.0f},
          {0.45f, 0.3f, 0.15f, 1.0f},
          {0.85f, 0.75f, 0.55f, 1.0f}}},
        {"sap", false, {{0.8f, 0.55f, 0.1f, 1.0f}, {1.0f, 0.8f, 0.35f, 1.0f}}},
        {"vendor",
         false,
         {{0.95f, 0.55f, 0.15f, 1.0f},
          {0.45f, 0.28f, 0.14f, 1.0f},
          {0.85f, 0.2f, 0.2f, 1.0f},
          {0.95f, 0.95f, 0.92f, 1.0f},
          {0.08f, 0.06f, 0.08f, 1.0f},
          {0.35f, 0.2f, 0.1f, 1.0f},
          {0.6f, 0.42f, 0.22f, 1.0f},
          {0.55f, 0.3f, 0.1f, 1.0f}}},
        {"bullet",
         false,
         {{0.95f, 0.35f, 0.2f, 1.0f},
          {1.0f, 0.8f, 0.35f, 1.0f},
          {0.8f, 0.22f, 0.12f, 1.0f},
          {1.0f, 0.6f, 0.25f, 1.0f}}},
        {"rock", false, {{0.45f, 0.42f, 0.4f, 1.0f}, {0.38f, 0.36f, 0.35f, 1.0f}, {0.3f, 0.5f, 0.22f, 1.0f}}},
    };
    return models;
}

// Looks for an exact match of the kind and returns a pointer into the shared table, or null for a
// kind it doesn't list.
const CharacterModel* find_model(const std::string& kind)
{
    for (const CharacterModel& model : character_models())
        if (model.kind == kind)
            return &model;
    return nullptr;
}

// Both the writing and the loading of the images go through here: "minion" gives
// "minion_body.png".
std::string body_image(std::string_view kind)
{
    return std::string(kind) + "_body.png";
}
} // namespace

void write_character_images(const std::filesystem::path& textures)
{
    for (const CharacterModel& model : character_models())
    {
        // The other models carry all their colours in their materials over "white.png", so they
        // need no image.
        if (!model.skinned)
            continue;
        // A plain image of the body's colour; 8 x 8 pixels, so that it samples the same everywhere.
        const glm::vec4 c = glm::clamp(model.colours.front(), 0.0f, 1.0f) * 255.0f + 0.5f;
        // Packs red into the lowest byte, which on a little-endian machine puts the bytes in
        // memory as red, green, blue, alpha, the order the PNG writer reads. The clamp keeps a
        // channel from spilling into its neighbour, and the added 0.5 rounds to the nearest value.
        // The minion's 0.85, 0.2, 0.2 become 217, 51, 51 and the pixel 0xFF3333D9. Alpha is fixed
        // at 255, whatever the table holds.
        const std::uint32_t pixel = std::uint32_t(c.r) | std::uint32_t(c.g) << 8 | std::uint32_t(c.b) << 16 |
                                    std::uint32_t(255) << 24;
        // 64 is 8 x 8, so it must change together with the sizes passed below.
        const std::vector<std::uint32_t> pixels(64, pixel);
        // Four channels of one byte each make a row 8 * 4 = 32 bytes long, the stride given last.
        stbi_write_png((textures / body_image(model.kind)).string().c_str(), 8, 8, 4, pixels.data(), 8 * 4);
    }
}

Model* add_character_model(ResourceManager& resources, Object* object, const std::string& kind)
{
    Model* model = object->add_component<Model>();
    // The mesh is set before the animations are synchronised, as their list is taken from it.
    model->m_mesh = resources.get<Mesh>(kind + ".dae");
    // The animation list is the mesh's, as the behaviours select and play them.
    model->sync_animations();
    // A kind outside the table still gets its mesh and animations, but no materials are added for
    // it here.
    const CharacterModel* record = find_model(kind);
    if (record == nullptr)
        return model;
    for (std::size_t i = 0; i < record->colours.size(); ++i)
    {
        Material material;
        // Only part 0 of a skinned model uses the body image. For "minion" that is material 0 with
        // "minion_body.png" under white, while material 1 has "white.png" under the dark red of
        // the table; "seed" uses "white.png" for all three.
        const bool skin = record->skinned && i == 0;
        material.m_diffuse = resources.get<Texture>(skin ? body_image(kind) : "white.png");
        // White lets the image show its own colour; using the table's colour here as well would
        // apply it twice.
        material.m_diffuse_color = skin ? glm::vec4(1.0f) : record->colours[i];
        // Appending in table order keeps the material's index equal to the part number, which the
        // functions below rely on.
        model->m_materials.push_back(material);
    }
    return model;
}

// Builds the whole model first and then overwrites one part's colour, leaving its texture as it
// was. For part 0 of a skinned kind the colour therefore tints the body image instead of replacing
// it.
Model* add_character_model(ResourceManager& resources, Object* object, const std::string& kind,
                           std::size_t part, glm::vec4 colour)
{
    Model* model = add_character_model(resources, object, kind);
    // A part number past the last material changes nothing: "seed" has parts 0 to 2, so 3 would
    // leave it in its table colours.
    if (part < model->m_materials.size())
        model->m_materials[part].m_diffuse_color = colour;
    return model;
}

Model* add_coin_model(ResourceManager& resources, Object* object, glm::vec4 colour)
{
    // Part 0, the coin's body, takes the colour as given; the table's own yellow for it is
    // replaced.
    Model* model = add_character_model(resources, object, "coin", 0, colour);
    // The emblem is 45% of the coin's colour and 55% white, so it follows whatever colour is
    // passed: a red of 0.9, 0.2, 0.15 gives about 0.955, 0.64, 0.618. An alpha of 1 stays 1.
    if (model->m_materials.size() > 1)
        model->m_materials[1].m_diffuse_color = glm::mix(colour, glm::vec4(1.0f), 0.55f);
    return model;
}
