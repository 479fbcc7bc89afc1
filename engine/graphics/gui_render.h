// The editor's drawing glue: Dear ImGui's draw data drawn with the engine's own OpenGL program,
// font-atlas texture and stream buffers, as the last drawing step of every frame. The input side
// (window size, time, mouse, keys) is engine/graphics/imgui_glue.h.
//
// The program's fragment stage picks its texel through the GLSL subroutine uniform
// "get_texture_color": "default_texture" (the sampled colour) or "black_and_white_texture" (the
// sampled red channel as grey, alpha kept). A draw-list callback runs while the program is bound
// and may select either for the draws after it; every gui_render starts with "default_texture".
//
// One set of objects for the program, kept in this module; main thread only, with the window's
// OpenGL context current.
#pragma once

#include <cstdint>

struct ImDrawData;

// The OpenGL objects of the glue; every name is 0 until gui_create_device_objects and again
// after gui_destroy_device_objects.
struct GuiDeviceObjects
{
    std::uint32_t m_program = 0;
    std::uint32_t m_vertex_shader = 0;
    std::uint32_t m_fragment_shader = 0;
    std::uint32_t m_vertex_buffer = 0;
    std::uint32_t m_index_buffer = 0;
    std::uint32_t m_font_texture = 0; // 0: the device objects must be (re)created
};

// Compiles and links the program from its two sources (a failure is reported with the shader
// reports of engine/graphics/shader.h, and gui_render then draws nothing), looks up its uniforms
// and attributes, makes the two stream buffers and the font texture. The 2D texture, array
// buffer and vertex array bindings are left as they were. True when the program linked.
bool gui_create_device_objects();
// Uploads ImGui's font atlas (RGBA, 8 bits a channel, linear filtering) as the font texture,
// replacing one made before, and gives its name to the atlas as the atlas's texture id. The 2D
// texture binding is left as it was. False, with a warning, when the atlas has no pixels.
bool gui_create_font_texture();
// Before each ImGui frame: the device objects when the font texture is 0, and a new font texture
// when the atlas was built again since its upload (fonts added after the first frame), so that
// the frame's glyphs and the texture agree.
void gui_prepare_device_objects();
// Deletes the buffers, the shaders, the program and the font texture (clearing the atlas's
// texture id); each name becomes 0. Harmless when nothing was made.
void gui_destroy_device_objects();

// Draws the draw data into the bound framebuffer: blending (source alpha, one minus source
// alpha), no culling, no depth test, one scissor box per command, faces filled, viewport over
// the whole framebuffer, ImGui's coordinates from (0, 0) top left to its display size. The
// settings it changes (program, bindings, blending, enables, face mode, viewport, scissor box) are
// restored before it returns, also when a user callback changed them.
// Draws nothing and changes nothing when draw_data is null, when the framebuffer (display size
// times framebuffer scale) has no area (a minimised window), without a current OpenGL context,
// or when the program did not link. Commands whose clip rectangle holds no pixel are skipped.
void gui_render(ImDrawData* draw_data);
// Ends the open ImGui frame (ImGui's Render) and draws its draw data with gui_render. Nothing
// when no ImGui frame is open.
void gui_render_frame();

// The glue's objects, for the callbacks that select a subroutine and for tests.
const GuiDeviceObjects& gui_device_objects();
