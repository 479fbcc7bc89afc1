// The inspector rows of a RenderRequest, with its "Default Dialogue Values" button.
#include "game/gameplay/render_request.h"

#include "engine/base/report.h"
#include "engine/editor/member_editors.h"
#include "engine/resources/resource_manager.h"

#include <imgui.h>

#include <string>
#include <string_view>

namespace
{
// The resource of that name for a default value; a null handle, with a warning naming what is
// missing, when the current resources lack it.
template <class T>
ResourceHandler<T> default_resource(std::string_view name)
{
    ResourceManager* manager = current_resource_manager();
    ResourceHandler<T> handle = manager != nullptr ? manager->get<T>(name) : ResourceHandler<T>();
    if (!handle)
        report_warning("Default dialogue resource " + std::string(name) + " was not found");
    return handle;
}
} // namespace

bool RenderRequest::show_in_editor()
{
    bool changed = false;
    changed |= show_value(m_pos, "position");
    changed |= show_value(m_sc, "scale");
    changed |= show_value(m_color, "Texture color");
    changed |= show_resource_picker(m_texture, "texture");
    changed |= show_value(m_font_c, "Font color");
    changed |= show_value(m_font_size, "font size");
    changed |= show_value(m_text, "text");
    changed |= show_resource_picker(m_font, "font");
    changed |= show_value(m_is_dialogue, "is dialogue");
    if (ImGui::Button("Default Dialogue Values"))
    {
        m_pos = glm::vec2(0.0f, -0.75f);
        m_sc = glm::vec2(0.5f, 0.2f);
        m_texture = default_resource<Texture>("dialog_box_A.png");
        m_text = "This is a dialogue box";
        m_font = default_resource<Font>("Curse Casual.ttf");
        m_font_c = Color{1.0f, 240.0f / 255.0f, 201.0f / 255.0f, 1.0f};
        m_font_size = glm::vec2(1.0f, 2.0f);
        m_is_dialogue = true;
        changed = true;
    }
    return changed;
}
