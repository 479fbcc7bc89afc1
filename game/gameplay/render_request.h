// RenderRequest: one 2D draw over the 3D scene (a sprite and/or one line of text), in
// normalized device coordinates. Gameplay and interface code build requests during the frame's
// logic and append copies to render_queue; the HUD pass (game/systems/hud_pass.h) draws them once
// per frame after the 3D passes and empties the queue. Dialogue pages wait in dialogue_queue
// until they are clicked away. Requests held by components (dialogue pages, the vendor's boxes)
// are saved as nested objects.
#pragma once

#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"
#include "engine/resources/font.h"
#include "engine/resources/resource.h"
#include "engine/resources/texture.h"
#include "engine/utils/color.h"

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <vector>

class RenderRequest : public Serializable
{
public:
    // Writes and reads every member but m_layer.
    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override;
    // The inspector of a request held by a component: its fields and the button "Default
    // Dialogue Values"; true when any of them changed the request.
    bool show_in_editor();

    glm::vec2 m_pos{0.0f, 0.0f}; // centre of the sprite and anchor of the text
    glm::vec2 m_sc{0.0f, 0.0f};  // half extents of the sprite
    // Used as stored, without normalisation: all zero draws unrotated.
    glm::quat m_rot{1.0f, 0.0f, 0.0f, 0.0f};
    Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    ResourceHandler<Texture> m_texture;
    glm::vec2 m_font_size{1.0f, 1.0f}; // text size factors along x and y
    std::string m_text;                // drawn on a single line
    ResourceHandler<Font> m_font;
    Color m_font_c{1.0f, 1.0f, 1.0f, 1.0f}; // an alpha of exactly 0 switches the text off
    bool m_is_dialogue = false;
    std::int32_t m_layer = 0; // draw order, ascending; neither saved nor shown
};

// This frame's requests, drawn by layer (ascending) and emptied by the HUD pass.
extern std::vector<RenderRequest> render_queue;
// Pending dialogue pages: drawn after render_queue every frame; while not empty the game stops
// and each click (or gamepad a) removes one page.
extern std::vector<RenderRequest> dialogue_queue;

SPELL_CLASS(RenderRequest)
