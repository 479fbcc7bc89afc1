/*
 * Draws the graphics settings panel and edits the renderer's values in place, through the pointers
 * in GraphicsPanelFields. show_graphics_settings wraps the tab functions in lambdas and hands them
 * to a tab bar that lives across frames. The tab functions report whether a widget changed a
 * value, except the textures tab, whose buttons store a size and run the rebuild callback at once.
 * The shadows tab also queues draw callbacks that switch a fragment shader subroutine around its
 * preview image.
 */
#include "engine/editor/graphics_panel.h"

#include "engine/editor/member_editors.h"
#include "engine/editor/tab_bar.h"
#include "engine/editor/widgets.h"
#include "engine/resources/texture.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <cstdlib>
#include <string>
#include <vector>

// Gives nullopt when GLFW has no primary monitor or no mode for it; the monitor is tested first
// because glfwGetVideoMode must not be given null. The mode's memory belongs to GLFW, so the size
// is copied out.
std::optional<glm::ivec2> primary_video_mode()
{
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    if (mode == nullptr)
        return std::nullopt;
    return glm::ivec2(mode->width, mode->height);
}

namespace
{
// A linear slider after its label column; the slider's own label is its identity alone.
bool slider(const char* label, const char* id, float* value, float min, float max)
{
    draw_label_column(label);
    return ImGui::SliderFloat(id, value, min, max, "%.3f", 0);
}

// The unsigned value widget over a signed field: the magnitude of what is typed is kept, and a
// magnitude beyond the field's range stays at its largest value.
bool unsigned_field(const char* label, std::int32_t* value)
{
    // Widened to 64 bits before taking the magnitude, since -2147483648 has no positive 32-bit
    // counterpart. A stored -3 is shown as 3, but the field keeps its sign until the widget
    // reports an edit.
    unsigned shown = static_cast<unsigned>(std::llabs(static_cast<long long>(*value)));
    if (!show_value(shown, label, true))
        return false;
    *value = shown > 2147483647u ? 2147483647 : static_cast<std::int32_t>(shown);
    return true;
}

// Turns 0 to 255 channels into an opaque colour with 0 to 1 channels: 115 becomes about 0.45.
glm::vec4 colour(float r, float g, float b)
{
    return glm::vec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
}

// Acts on the program bound at the moment of the call. Without a program, or when its fragment
// shader has no active subroutine of this name, the current choice stays as it is.
void select_subroutine(const char* name)
{
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program == 0)
        return;
    const GLuint index = glGetSubroutineIndex(static_cast<GLuint>(program), GL_FRAGMENT_SHADER, name);
    if (index == GL_INVALID_INDEX)
        return;
    // OpenGL wants the count to equal the stage's active subroutine uniform locations, so 1 fits a
    // fragment shader with a single one. The choice is lost whenever glUseProgram is called, so it
    // has to be made while the program is in use.
    glUniformSubroutinesuiv(GL_FRAGMENT_SHADER, 1, &index);
}

// A resolution button: sets the size and has the renderer rebuild its targets.
void resolution_button(const char* label, glm::vec2* target, glm::vec2 size,
                       const GraphicsPanelFields& fields)
{
    // The button is tested first so that it is drawn even with a null target; pressing it then has
    // no effect.
    if (!ImGui::Button(label) || target == nullptr)
        return;
    *target = size;
    // The size is stored before this call, so the callback can already read the new one.
    if (fields.m_rebuild_targets)
        fields.m_rebuild_targets();
}
} // namespace

// ImGui runs this while it renders the draw list, not while the tab is being built, so the program
// bound then is the one affected.
void use_black_and_white_texture(const ImDrawList*, const ImDrawCmd*)
{
    select_subroutine("black_and_white_texture");
}

void use_default_texture(const ImDrawList*, const ImDrawCmd*)
{
    select_subroutine("default_texture");
}

// Here and in the tabs below the value pointers must be set; only the resolution targets may be
// null.
bool show_lighting_tab(const GraphicsPanelFields& fields)
{
    return slider("ambient", "##ambient", fields.m_ambient_intensity, 0.0f, 1.0f);
}

bool show_shadows_tab(const GraphicsPanelFields& fields)
{
    // Left as set: every later label column of the editor uses it until another caller sets it.
    label_width = 100.0f;
    bool changed = show_value(*fields.m_percentage_close_filtering, "pcf", true);
    // The widget calls are joined with |= because || would skip, and so not draw, the remaining
    // sliders in a frame where an earlier one changed.
    changed |= slider("area size", "##area size", fields.m_shadow_area_size, 10.0f, 500.0f);
    changed |= slider("depth size", "##depth size", fields.m_shadow_depth_size, 10.0f, 300.0f);
    changed |= slider("depth position", "##depth position", fields.m_shadow_depth_position, -50.0f, 50.0f);
    ImGui::Separator();
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Both callbacks go into the same list as the image, so they take effect just before and just
    // after it. Without the second, whatever the same program draws later would keep the black and
    // white subroutine.
    list->AddCallback(use_black_and_white_texture, nullptr);
    const ImTextureID texture =
        reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(fields.m_shadow_map));
    // The v coordinates run from 1 to 0 because OpenGL's texture origin is at the bottom and
    // ImGui's at the top; otherwise the map would appear upside down.
    ImGui::Image(texture, ImVec2(380.0f, 380.0f), ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
    list->AddCallback(use_default_texture, nullptr);
    return changed;
}

bool show_ssao_tab(const GraphicsPanelFields& fields)
{
    bool changed = slider("radius", "##radius", fields.m_ssao_radius, 0.0f, 5.0f);
    changed |= slider("bias", "##bias", fields.m_ssao_bias, 0.0f, 0.4f);
    return changed;
}

bool show_bloom_tab(const GraphicsPanelFields& fields)
{
    bool changed = show_value(*fields.m_bloom, "bloom", true);
    changed |= unsigned_field("blur passes", fields.m_blur_passes);
    changed |= slider("exposure", "##exposure", fields.m_exposure, 0.0f, 3.0f);
    changed |= slider("gamma", "##gamma", fields.m_gamma, 0.0f, 3.0f);
    changed |=
        slider("brightness threshold", "##brightness threshold", fields.m_brightness_threshold, 0.0f, 2.0f);
    return changed;
}

bool show_sky_tab(const GraphicsPanelFields& fields)
{
    bool changed = slider("scale", "##sky_scale", fields.m_sky_scale, 0.1f, 1000.0f);
    changed |= slider("blend", "##sky_blend", fields.m_sky_blend, 0.0f, 1.0f);
    draw_label_column("sky");
    // The picker draws no label column of its own here: the panel's stands in front of it.
    const bool saved_labels = labels_visible;
    labels_visible = false;
    changed |= show_resource_picker(*fields.m_sky_texture, "##sky_texture");
    // Restores the saved value rather than true, so labels that were already hidden stay hidden.
    labels_visible = saved_labels;
    return changed;
}

// The result is false even after a press, so a caller learns of a new size through the rebuild
// callback and not from the return value.
bool show_textures_tab(const GraphicsPanelFields& fields)
{
    ImGui::TextUnformatted("Resolutions");
    resolution_button("800x600", fields.m_resolution, glm::vec2(800.0f, 600.0f), fields);
    ImGui::SameLine();
    resolution_button("1280x720", fields.m_resolution, glm::vec2(1280.0f, 720.0f), fields);
    resolution_button("1920x1080", fields.m_resolution, glm::vec2(1920.0f, 1080.0f), fields);
    ImGui::SameLine();
    resolution_button("2560x1440", fields.m_resolution, glm::vec2(2560.0f, 1440.0f), fields);
    // Without a monitor (or its mode) there is no native size to offer.
    if (const std::optional<glm::ivec2> native = fields.m_native_mode ? fields.m_native_mode() : std::nullopt)
    {
        // The suffix also keeps the ImGui id unique: on a 1920x1080 monitor the plain label would
        // match the fixed button above.
        const std::string label = std::to_string(native->x) + "x" + std::to_string(native->y) + " (native)";
        resolution_button(label.c_str(), fields.m_resolution, glm::vec2(*native), fields);
    }
    ImGui::TextUnformatted("Shadow resolutions");
    resolution_button("2048x2048", fields.m_shadow_resolution, glm::vec2(2048.0f), fields);
    ImGui::SameLine();
    resolution_button("1024x1024", fields.m_shadow_resolution, glm::vec2(1024.0f), fields);
    resolution_button("512x512", fields.m_shadow_resolution, glm::vec2(512.0f), fields);
    return false;
}

bool show_graphics_settings(const GraphicsPanelFields& fields)
{
    // Static, so the bar keeps its state between frames and all calls share it. The tabs are
    // rebuilt on each call, because their lambdas capture fields by reference and must not be kept
    // after this function returns.
    static EditorTabBar bar{54.0f, 0};
    const std::vector<EditorTab> tabs{
        {"Lightning", [&] { return show_lighting_tab(fields); }, colour(115, 113, 95)},
        {"Shadows", [&] { return show_shadows_tab(fields); }, colour(115, 95, 100)},
        {"SSAO", [&] { return show_ssao_tab(fields); }, colour(115, 105, 95)},
        {"bloom", [&] { return show_bloom_tab(fields); }, colour(115, 105, 95)},
        {"Sky", [&] { return show_sky_tab(fields); }, colour(115, 105, 95)},
        {"Textures", [&] { return show_textures_tab(fields); }, colour(115, 105, 95)},
    };
    return bar.draw(tabs, "Graphics settings child");
}
