// The graphics settings component's inspector row: the renderer's fields bound to the editor's graphics
// settings panel.
#include "engine/components/graphics_settings.h"

#include "engine/core/engine.h"
#include "engine/editor/graphics_panel.h"
#include "engine/graphics/graphics.h"

#include <cstdint>

GraphicsPanelFields graphics_settings_fields(Graphics& graphics)
{
    // Bound field by field: the renderer names its shadow projection m_area_size, m_depth_size
    // and m_depth_position and its sizes m_render_size and m_shadow_size.
    GraphicsPanelFields fields;
    fields.m_ambient_intensity = &graphics.m_ambient_intensity;
    fields.m_percentage_close_filtering = &graphics.m_percentage_close_filtering;
    fields.m_shadow_area_size = &graphics.m_area_size;
    fields.m_shadow_depth_size = &graphics.m_depth_size;
    fields.m_shadow_depth_position = &graphics.m_depth_position;
    fields.m_shadow_map = graphics.m_framebuffers[framebuffer_shadow].m_depth_texture.m_texture_id;
    fields.m_ssao_radius = &graphics.m_ssao_radius;
    fields.m_ssao_bias = &graphics.m_ssao_bias;
    fields.m_bloom = &graphics.m_bloom;
    // The panel edits the count as a signed word and stores only magnitudes up to 2^31 - 1, so
    // the unsigned field reads the same through it.
    fields.m_blur_passes = reinterpret_cast<std::int32_t*>(&graphics.m_blur_passes);
    fields.m_exposure = &graphics.m_exposure;
    fields.m_gamma = &graphics.m_gamma;
    fields.m_brightness_threshold = &graphics.m_brightness_threshold;
    fields.m_sky_scale = &graphics.m_sky_scale;
    fields.m_sky_blend = &graphics.m_sky_blend;
    fields.m_sky_texture = &graphics.m_sky_texture;
    fields.m_resolution = &graphics.m_render_size;
    fields.m_shadow_resolution = &graphics.m_shadow_size;
    fields.m_rebuild_targets = [&graphics] { graphics.recreate_render_targets(); };
    fields.m_native_mode = primary_video_mode;
    return fields;
}

bool GraphicsSettings::show_m_graphics()
{
    return show_graphics_settings(graphics_settings_fields(engine_state().m_graphics));
}
