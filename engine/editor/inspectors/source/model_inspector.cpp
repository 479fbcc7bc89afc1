// The model inspector: Model's show_m_mesh with its mesh, material and animation tabs.
#include "engine/components/model.h"

#include "engine/editor/editor.h"
#include "engine/editor/member_editors.h"
#include "engine/editor/tab_bar.h"
#include "engine/editor/widgets.h"
#include "engine/resources/resource_manager.h"

#include <imgui.h>

#include <chrono>
#include <cmath>
#include <string>

// ---- The model inspector ------------------------------------------------------------------------

namespace
{
constexpr glm::vec4 model_tab_color(115.0f / 255.0f, 113.0f / 255.0f, 95.0f / 255.0f, 1.0f);
constexpr glm::vec4 row_tab_color(95.0f / 255.0f, 105.0f / 255.0f, 115.0f / 255.0f, 1.0f);
// The step of 200 between slots of 180 pixels leaves a gap of 20.
constexpr float slot_size = 180.0f;
constexpr float slot_step = 200.0f;

// The three bars, shared by every model.
EditorTabBar& model_bar()
{
    // Built on the first call and handed out by reference afterwards, so the bar outlives the tab
    // list, which is rebuilt on each draw.
    static EditorTabBar bar{54.0f, 0};
    return bar;
}
EditorTabBar& material_bar()
{
    static EditorTabBar bar{54.0f, 0};
    return bar;
}
EditorTabBar& animation_bar()
{
    static EditorTabBar bar{54.0f, 0};
    return bar;
}

// Between black and white, once round in about six seconds.
float pulsing_shade()
{
    using namespace std::chrono;
    // The sine of the seconds has a period of 2π, about 6.28 seconds. Its negative half is clamped
    // to 0 when ImGui packs the colour, so the label rests on black for about half of each round.
    const auto since_start = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return std::sin(static_cast<float>(since_start) / 1000.0f);
}

// One square of the material tab. It holds a reference to the material's own handler, so a pick is
// written straight into the material, and a slot must not outlive that material.
struct TextureSlot
{
    const char* name;
    ResourceHandler<Texture>& texture;
    ImVec2 offset;
    const char* popup;
};

void show_texture_slot(const TextureSlot& slot, const ImVec2& origin, const ImVec4& label_color)
{
    const ImVec2 at(origin.x + slot.offset.x, origin.y + slot.offset.y);
    ImGui::SetCursorPos(at);
    // SetCursorPos takes window coordinates but the draw list takes screen coordinates, so the
    // corner is read here, before the button moves the cursor on.
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    // An empty slot shows no image (texture 0), only its name.
    const ImTextureID image = reinterpret_cast<ImTextureID>(
        static_cast<std::uintptr_t>(slot.texture ? slot.texture->m_texture_id : 0));
    // ImageButton derives its ID from the texture, so two empty slots, or two with the same
    // texture, would share one ID without the slot's name on the stack.
    ImGui::PushID(slot.name);
    // The UV corners run from (0, 1) to (1, 0), which turns the image upside down: OpenGL keeps
    // the bottom row of a texture first. A padding of -1 takes the style's frame padding.
    if (ImGui::ImageButton(image, ImVec2(slot_size, slot_size), ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f), -1,
                           ImVec4(0.0f, 0.0f, 0.0f, 0.0f), ImVec4(1.0f, 1.0f, 1.0f, 0.8f)))
        ImGui::OpenPopup(slot.popup);
    ImGui::PopID();
    const float text_width = ImGui::CalcTextSize(slot.name).x;
    // Drawn over the image and centred across it: a name 60 pixels wide starts (180 - 60) / 2 = 60
    // pixels from the left edge.
    ImGui::GetWindowDrawList()->AddText(
        ImVec2(top_left.x + (slot_size - text_width) / 2.0f, top_left.y + 70.0f),
        ImGui::GetColorU32(label_color), slot.name);
}

// Draws three texture slots in an L, then the colour and number rows. Edits go straight into the
// material and the result is always false, so a caller can't learn of a change from it.
bool show_material_editor(unsigned int row, Material& material)
{
    // The tabs of every part share one window: the slots and popups of each part are kept apart.
    ImGui::PushID(static_cast<int>(row));
    const float shade = pulsing_shade();
    const ImVec4 label_color(shade, shade, shade, 1.0f);
    ImFont* font = editor().m_font_regular ? editor().m_font_regular : ImGui::GetFont();
    const float scale = font->Scale;
    // PushFont works out the text size from the font's Scale, so the 1.3 has to be set before the
    // push.
    font->Scale = scale * 1.3f;
    ImGui::PushFont(font);
    const ImVec2 origin = ImGui::GetCursorPos();
    const TextureSlot slots[] = {
        {"diffuse", material.m_diffuse, ImVec2(0.0f, 0.0f), "diffuse_popup"},
        {"specular", material.m_specular, ImVec2(slot_step, 0.0f), "specular_popup"},
        {"normal", material.m_normal, ImVec2(0.0f, slot_step), "normal_popup"},
    };
    for (const TextureSlot& slot : slots)
        show_texture_slot(slot, origin, label_color);
    // The slots moved the cursor about. The normal slot starts 200 down and its image is 180 high,
    // so it ends at 380 before padding, and the rows go on at 390.
    ImGui::SetCursorPos(ImVec2(origin.x, origin.y + 390.0f));
    ImGui::PopFont();
    font->Scale = scale;

    const std::string suffix = "##" + std::to_string(row);
    // The label layout is shared with the other inspector rows, so it is narrowed for these three
    // and put back afterwards.
    const float indent = label_indent;
    const float width = label_width;
    label_indent = 5.0f;
    label_width = 100.0f;
    show_value(material.m_diffuse_color, ("diffuse" + suffix).c_str());
    show_value(material.m_specular_intensity, ("specular" + suffix).c_str());
    show_value(material.m_shininess, ("shininess" + suffix).c_str());
    label_indent = indent;
    label_width = width;

    for (const TextureSlot& slot : slots)
    {
        if (ImGui::BeginPopup(slot.popup))
        {
            show_resource_picker(slot.texture, (slot.name + suffix).c_str());
            ImGui::EndPopup();
        }
    }
    ImGui::PopID();
    return false;
}

// Makes one tab for each mesh part whose material index is valid. Parts with the same index edit
// the same Material. m_mesh is dereferenced unchecked: show_m_mesh calls this only with a mesh
// set.
bool show_part_materials(Model& model)
{
    std::vector<EditorTab> tabs;
    const Mesh& mesh = *model.m_mesh;
    // The resize has to come before the loop, since the tabs keep references to elements of
    // m_materials until the bar has drawn them.
    if (model.m_materials.size() != mesh.m_materials.size())
        model.m_materials.resize(mesh.m_materials.size());
    for (unsigned int i = 0; i < mesh.m_parts.size(); ++i)
    {
        // With two materials, a part with index 2 gets no tab; the parts after it keep their own
        // number i as row.
        const unsigned int index = mesh.m_parts[i].m_material_index;
        if (index >= model.m_materials.size())
            continue;
        Material& material = model.m_materials[index];
        tabs.emplace_back(
            mesh.m_parts[i].m_name, [i, &material] { return show_material_editor(i, material); },
            row_tab_color);
    }
    return material_bar().draw(tabs, "Material Child Region");
}

// The position in the mesh's animation list becomes the row, and the player passes that row to
// play_animation and loop_animation as the index.
bool show_mesh_animations(Model& model)
{
    std::vector<EditorTab> tabs;
    const Mesh& mesh = *model.m_mesh;
    for (unsigned int i = 0; i < mesh.m_animations.size(); ++i)
    {
        const MeshAnimation& animation = mesh.m_animations[i];
        tabs.emplace_back(
            animation.m_name, [i, &animation, &model] { return show_animation_player(i, animation, model); },
            row_tab_color);
    }
    return animation_bar().draw(tabs, "Animations Child Region");
}
} // namespace

// Returns true only when the picker reported a new mesh; what happens inside the tabs isn't
// reported.
bool Model::show_m_mesh()
{
    const bool changed = show_resource_picker(m_mesh, "mesh");
    if (changed)
    {
        // The animation entries and materials were made for the previous mesh, so both are renewed
        // before the tabs below read them. This comes ahead of the empty check and so also runs if
        // the pick left no mesh.
        sync_animations();
        reset_materials();
    }
    if (!m_mesh)
        return changed;
    std::vector<EditorTab> tabs;
    tabs.emplace_back(
        "Meshes", [this] { return show_part_materials(*this); }, model_tab_color);
    if (!m_animations.empty())
        tabs.emplace_back(
            "Animations", [this] { return show_mesh_animations(*this); }, model_tab_color);
    model_bar().draw(tabs, "Model Child Region");
    return changed;
}

// Play and Loop act on the given row, while the other controls act on the model's selected entry,
// which can be a different one.
bool show_animation_player(unsigned int row, const MeshAnimation& animation, Model& model)
{
    // The selected entry's time, stop, pause, resume and speed; without one they have nothing
    // to act on.
    Animation* selected = model.m_selected_animation < model.m_animations.size()
                              ? &model.m_animations[model.m_selected_animation]
                              : nullptr;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8.0f, 4.0f));
    char time[32];
    // Shows 0.000000 when nothing is selected; snprintf cuts a longer number to 31 characters and
    // still ends the string.
    std::snprintf(time, sizeof(time), "%f", selected ? selected->m_time : 0.0f);
    ImGui::TextUnformatted(
        ("Frame: " + std::string(time) + " / " + std::to_string(animation.m_frame_count)).c_str());
    const std::string suffix = std::to_string(row);
    if (ImGui::Button(("Play##" + suffix).c_str()))
        model.play_animation(row, true);
    ImGui::SameLine(0.0f, -1.0f);
    if (ImGui::Button(("Loop##" + suffix).c_str()))
        model.loop_animation(row, true);
    // Play and Loop may have changed the selection.
    selected = model.m_selected_animation < model.m_animations.size()
                   ? &model.m_animations[model.m_selected_animation]
                   : nullptr;
    ImGui::SameLine(0.0f, -1.0f);
    if (ImGui::Button(("Stop##" + suffix).c_str()))
    {
        if (selected)
            selected->m_time = 0.0f;
        // Cleared even without a selected entry, so Stop ends the animating in that case too.
        model.m_animate = false;
    }
    ImGui::SameLine(0.0f, -1.0f);
    // The button comes first in the condition, so it is drawn even when there is nothing to pause.
    if (ImGui::Button(("Pause##" + suffix).c_str()) && selected)
        selected->m_paused = true;
    ImGui::SameLine(0.0f, -1.0f);
    if (ImGui::Button(("Resume##" + suffix).c_str()) && selected)
        selected->m_paused = false;
    // The range reaches below zero, so a negative speed can be set as well.
    if (selected)
        ImGui::SliderFloat("##animation velocity", &selected->m_animation_speed, -100.0f, 100.0f, "%.3f",
                           ImGuiSliderFlags_None);
    ImGui::PopStyleVar();
    return false;
}
