// The graphics settings panel: the inspector of the renderer's tuning values (ambient light,
// shadow filtering and projection, SSAO, bloom and tone mapping, the sky, and the render and
// shadow-map resolutions), as six coloured sections of one tab bar. It edits the renderer's
// values in place; the resolution buttons also have the renderer rebuild its targets at once.
//
// The panel reaches the renderer's record through GraphicsPanelFields, bound by member name by
// graphics_panel_fields, so that it needs nothing of the renderer's headers.
#pragma once

#include "engine/resources/resource.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <optional>

class Texture;
struct ImDrawCmd;
struct ImDrawList;

// The renderer's values the panel edits. Every pointer is to the renderer's own field.
struct GraphicsPanelFields
{
    float* m_ambient_intensity = nullptr;                  // 0 to 1
    std::uint32_t* m_percentage_close_filtering = nullptr; // shadow filter taps
    float* m_shadow_area_size = nullptr;                   // half the shadow projection's width, 10 to 500
    float* m_shadow_depth_size = nullptr;                  // 10 to 300
    float* m_shadow_depth_position = nullptr;              // -50 to 50
    std::uint32_t m_shadow_map = 0;                        // the shadow map's OpenGL texture name
    float* m_ssao_radius = nullptr;                        // 0 to 5
    float* m_ssao_bias = nullptr;                          // 0 to 0.4
    bool* m_bloom = nullptr;
    std::int32_t* m_blur_passes = nullptr;
    float* m_exposure = nullptr;             // 0 to 3
    float* m_gamma = nullptr;                // 0 to 3
    float* m_brightness_threshold = nullptr; // 0 to 2
    float* m_sky_scale = nullptr;            // 0.1 to 1000
    float* m_sky_blend = nullptr;            // 0 to 1
    ResourceHandler<Texture>* m_sky_texture = nullptr;
    glm::vec2* m_resolution = nullptr;        // render targets, pixels
    glm::vec2* m_shadow_resolution = nullptr; // shadow map, pixels
    // Deletes and makes again the render targets at the current resolutions.
    std::function<void()> m_rebuild_targets;
    // The primary monitor's current video mode; none without a monitor.
    std::function<std::optional<glm::ivec2>()> m_native_mode;
};

// The primary monitor's current video mode through GLFW; none when GLFW has no monitor or mode.
std::optional<glm::ivec2> primary_video_mode();

// The panel, once per frame inside the inspector: the sections "Lightning", "Shadows", "SSAO",
// "bloom", "Sky" and "Textures" in the child "Graphics settings child". True when a value
// control of an open section changed its value in this call; the resolution buttons are not
// value controls and report nothing. The Shadows section sets label_width to 100 and leaves it.
bool show_graphics_settings(const GraphicsPanelFields& fields);

// The sections' bodies, each true when one of its value controls changed.
bool show_lighting_tab(const GraphicsPanelFields& fields);
bool show_shadows_tab(const GraphicsPanelFields& fields);
bool show_ssao_tab(const GraphicsPanelFields& fields);
bool show_bloom_tab(const GraphicsPanelFields& fields);
bool show_sky_tab(const GraphicsPanelFields& fields);
bool show_textures_tab(const GraphicsPanelFields& fields);

// Draw-list callbacks around the shadow map's image: they select the fragment subroutine
// "black_and_white_texture" (the red channel as grey) or "default_texture" of the program that
// draws ImGui's lists, when that program has it.
void use_black_and_white_texture(const ImDrawList* list, const ImDrawCmd* command);
void use_default_texture(const ImDrawList* list, const ImDrawCmd* command);
