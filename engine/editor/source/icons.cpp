/*
 * Draws the editor's node icons as textured quads in the current ImGui window. Both public draw
 * functions reserve layout space with a dummy item, work out four screen corners and pass them to
 * draw_icon_quad, which looks up the texture, packs the tint and adds the quad to the window's
 * draw list. The corner order is shared by both paths and by the texture coordinates, so it has to
 * change in all of them together.
 */
#include "engine/editor/icons.h"

#include "engine/resources/resource_manager.h"
#include "engine/resources/texture.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

std::uint32_t icon_color(const glm::vec4& tint, bool active)
{
    // The cast truncates, so 0.5 becomes 127. The masks below keep each value inside its own byte
    // of the packed colour.
    const auto byte = [](float channel) { return static_cast<int>(channel * 255.0f); };
    int alpha = byte(tint.a);
    // An inactive icon is dimmed through alpha alone: 255 becomes 175, and 51 stops at 0 instead
    // of going negative.
    if (!active)
        alpha = std::max(alpha - 80, 0);
    return IM_COL32(byte(tint.r) & 0xFF, byte(tint.g) & 0xFF, byte(tint.b) & 0xFF, alpha & 0xFF);
}

std::array<glm::vec2, 4> rotated_icon_corners(glm::vec2 corner, glm::vec2 size, float degrees)
{
    const float radians = degrees * 0.017453292f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const glm::vec2 centre = corner + size * 0.5f;
    const glm::vec2 half = size * 0.5f;
    // Top left, bottom left, bottom right, top right, with y pointing down.
    const std::array<glm::vec2, 4> offsets{glm::vec2(-half.x, -half.y), glm::vec2(-half.x, half.y),
                                           glm::vec2(half.x, half.y), glm::vec2(half.x, -half.y)};
    std::array<glm::vec2, 4> corners;
    for (std::size_t i = 0; i < 4; ++i)
    {
        const glm::vec2 d = offsets[i];
        // Positive angles turn the icon counter-clockwise on screen: at 90 degrees the offset
        // (-15, -15) becomes (-15, 15), so top left moves to bottom left.
        corners[i] = centre + glm::vec2(d.x * c + d.y * s, -d.x * s + d.y * c);
    }
    return corners;
}

namespace
{
// The texture of that name, else "node.png", loaded; null when the resources have neither.
Texture* icon_texture(const std::string& name)
{
    ResourceManager* resources = current_resource_manager();
    if (resources == nullptr)
        return nullptr;
    ResourceHandler<Texture> texture = resources->get<Texture>(name);
    if (!texture)
        texture = resources->get<Texture>("node.png");
    return texture.get();
}

void draw_icon_quad(const std::string& name, const std::array<glm::vec2, 4>& corners, bool active,
                    const glm::vec4& tint)
{
    const Texture* texture = icon_texture(name);
    if (texture == nullptr)
        return;
    const ImTextureID id = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture->m_texture_id));
    const auto point = [](glm::vec2 p) { return ImVec2(p.x, p.y); };
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PushTextureID(id);
    // The v coordinate is 1 at the top corners and 0 at the bottom ones, which flips the image
    // vertically.
    list->AddImageQuad(id, point(corners[0]), point(corners[1]), point(corners[2]), point(corners[3]),
                       ImVec2(0.0f, 1.0f), ImVec2(0.0f, 0.0f), ImVec2(1.0f, 0.0f), ImVec2(1.0f, 1.0f),
                       icon_color(tint, active));
    list->PopTextureID();
}
} // namespace

void draw_node_icon(const std::string& texture, glm::vec2 centre, glm::vec2 size, bool active,
                    const glm::vec4& tint)
{
    ImGui::Dummy(ImVec2(size.x, size.y));
    const glm::vec2 half = size * 0.5f;
    draw_icon_quad(texture,
                   {centre + glm::vec2(-half.x, -half.y), centre + glm::vec2(-half.x, half.y),
                    centre + glm::vec2(half.x, half.y), centre + glm::vec2(half.x, -half.y)},
                   active, tint);
}

void draw_node_icon_rotated(const std::string& texture, glm::vec2 corner, glm::vec2 size, float degrees,
                            bool active, const glm::vec4& tint)
{
    ImGui::Dummy(ImVec2(size.x, size.y));
    draw_icon_quad(texture, rotated_icon_corners(corner, size, degrees), active, tint);
}
