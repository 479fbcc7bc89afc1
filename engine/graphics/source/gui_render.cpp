// Index of this file:
// - The program's sources
// - Device objects: program, buffers, font texture
// - Saved OpenGL state
// - Drawing the draw data

#include "engine/graphics/gui_render.h"

#include "engine/base/report.h"
#include "engine/graphics/shader.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstddef>
#include <cstdint>

namespace
{
//-----------------------------------------------------------------------------
// The program's sources
//-----------------------------------------------------------------------------

// Embedded: the editor must draw even when the resources folder is incomplete.
constexpr const char* gui_vertex_source = R"(#version 440
uniform mat4 ProjMtx;
in vec2 Position;
in vec2 UV;
in vec4 Color;
out vec2 Frag_UV;
out vec4 Frag_Color;
void main()
{
    Frag_UV = UV;
    Frag_Color = Color;
    gl_Position = ProjMtx * vec4(Position.xy, 0, 1);
}
)";

// default_texture is declared first: Mesa falls back to the first subroutine at every
// glUseProgram, and ordinary GUI drawing expects it.
constexpr const char* gui_fragment_source = R"(#version 440
layout(binding = 0) uniform sampler2D Texture;
in vec2 Frag_UV;
in vec4 Frag_Color;
out vec4 Out_Color;
subroutine vec4 texture_color();
subroutine uniform texture_color get_texture_color;
subroutine(texture_color) vec4 default_texture()
{
    return texture(Texture, Frag_UV.st);
}
subroutine(texture_color) vec4 black_and_white_texture()
{
    vec4 texel = texture(Texture, Frag_UV.st);
    return vec4(texel.r, texel.r, texel.r, texel.a);
}
void main()
{
    Out_Color = Frag_Color * get_texture_color();
}
)";

// ImGui's vertex: position (2 floats), texture coordinate (2 floats), colour (4 bytes).
static_assert(sizeof(ImDrawVert) == 20, "the vertex layout below expects ImGui's 20-byte vertex");
// The offsets are the ones set_render_state gives to the vertex attributes: 8 bytes of position, 8
// of texture coordinate, 4 of colour, 20 in all. An ImGui built with another vertex layout stops
// the build here instead of drawing garbage.
static_assert(offsetof(ImDrawVert, pos) == 0 && offsetof(ImDrawVert, uv) == 8 &&
              offsetof(ImDrawVert, col) == 16);
// ImDrawIdx is 16 or 32 bits wide depending on how ImGui is configured, and the draw call must
// name the same width as the index data uploaded.
constexpr GLenum index_type = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

//-----------------------------------------------------------------------------
// Device objects
//-----------------------------------------------------------------------------

GuiDeviceObjects device;
// Apart from the program's name, because a program that failed to link still has one: gui_render
// then returns early and does not compile again on each frame.
bool gui_program_linked = false;
// -1 is OpenGL's own answer for a name the program does not use. Setting a uniform at -1 is
// ignored, but an attribute at -1 has to be skipped by hand, as set_render_state does.
GLint gui_texture_location = -1;
GLint gui_projection_location = -1;
GLint gui_position_location = -1;
GLint gui_uv_location = -1;
GLint gui_color_location = -1;
// What the font texture was made from: a rebuilt atlas differs in one of them.
const void* uploaded_pixels = nullptr;
// The size and the font count back up the pointer: a rebuilt atlas may be allocated at the address
// of the old one.
int uploaded_width = 0;
int uploaded_height = 0;
int uploaded_font_count = 0;

// Returns the shader even when it did not compile. The failure then shows as a failed link, which
// gui_create_device_objects checks.
GLuint compile(GLenum stage, const char* source, const char* label)
{
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    check_shader_errors(shader, label);
    return shader;
}

// The 2D texture to bind again after the font texture was replaced: a binding of the old font
// texture (a deleted name, which OpenGL refuses to bind) becomes one of the new.
GLuint rebound(GLint saved, GLuint replaced_font_texture)
{
    // With font texture 5 replaced by 7, a saved 5 gives 7 and a saved 3 stays 3. The test for 0
    // matters on the first creation: the replaced name is 0 then, and an empty binding would
    // otherwise turn into the font texture.
    const GLuint name = static_cast<GLuint>(saved);
    return name != 0 && name == replaced_font_texture ? device.m_font_texture : name;
}

// Reads the atlas fields directly, since asking the atlas for its pixels would build them. An
// atlas whose pixels were cleared has a null pointer here, so it counts as stale and
// gui_create_font_texture builds it again.
bool font_texture_is_stale()
{
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    return atlas.TexPixelsRGBA32 != uploaded_pixels || atlas.TexWidth != uploaded_width ||
           atlas.TexHeight != uploaded_height || atlas.Fonts.Size != uploaded_font_count;
}

//-----------------------------------------------------------------------------
// Saved OpenGL state
//-----------------------------------------------------------------------------

// Everything gui_render changes, as it was before.
struct SavedState
{
    GLint active_texture = 0;
    GLint program = 0;
    GLint texture = 0;
    GLint sampler = 0;
    GLint array_buffer = 0;
    GLint element_array_buffer = 0;
    GLint vertex_array = 0;
    // Two elements because the query may write a front and a back mode.
    GLint polygon_mode[2] = {};
    GLint viewport[4] = {};
    GLint scissor_box[4] = {};
    GLint blend_src_rgb = 0;
    GLint blend_dst_rgb = 0;
    GLint blend_src_alpha = 0;
    GLint blend_dst_alpha = 0;
    GLint blend_equation_rgb = 0;
    GLint blend_equation_alpha = 0;
    GLboolean blend = GL_FALSE;
    GLboolean cull_face = GL_FALSE;
    GLboolean depth_test = GL_FALSE;
    GLboolean scissor_test = GL_FALSE;

    // Leaves texture unit 0 active.
    void save()
    {
        // Read before unit 0 is made active, or the caller's unit would be lost. The texture and
        // sampler queries below answer for the active unit, so they must come after the switch.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active_texture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array_buffer);
        // Belongs to the bound vertex array, so it is read while the caller's is still bound.
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &element_array_buffer);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertex_array);
        glGetIntegerv(GL_POLYGON_MODE, polygon_mode);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor_box);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blend_src_rgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blend_dst_rgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend_src_alpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blend_dst_alpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &blend_equation_rgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blend_equation_alpha);
        blend = glIsEnabled(GL_BLEND);
        cull_face = glIsEnabled(GL_CULL_FACE);
        depth_test = glIsEnabled(GL_DEPTH_TEST);
        scissor_test = glIsEnabled(GL_SCISSOR_TEST);
    }

    void restore() const
    {
        glUseProgram(static_cast<GLuint>(program));
        // The saved texture was bound to unit 0, so it goes back before the caller's active unit
        // does. After glActiveTexture it could land on another unit.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glBindSampler(0, static_cast<GLuint>(sampler));
        glActiveTexture(static_cast<GLenum>(active_texture));
        // The element-array binding belongs to the vertex array, so it follows it.
        glBindVertexArray(static_cast<GLuint>(vertex_array));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(array_buffer));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(element_array_buffer));
        // Colour and alpha were saved apart and may differ, although set_render_state sets both
        // with one call.
        glBlendEquationSeparate(static_cast<GLenum>(blend_equation_rgb),
                                static_cast<GLenum>(blend_equation_alpha));
        glBlendFuncSeparate(static_cast<GLenum>(blend_src_rgb), static_cast<GLenum>(blend_dst_rgb),
                            static_cast<GLenum>(blend_src_alpha), static_cast<GLenum>(blend_dst_alpha));
        enable(GL_BLEND, blend);
        enable(GL_CULL_FACE, cull_face);
        enable(GL_DEPTH_TEST, depth_test);
        enable(GL_SCISSOR_TEST, scissor_test);
        // The core profile has one mode for both faces.
        glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygon_mode[0]));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissor_box[0], scissor_box[1], scissor_box[2], scissor_box[3]);
    }

    static void enable(GLenum capability, GLboolean on)
    {
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    }
};

//-----------------------------------------------------------------------------
// Drawing the draw data
//-----------------------------------------------------------------------------

// The drawing state of the GUI, set at the start and again for ImGui's reset-state callback.
void set_render_state(const ImDrawData& draw_data, int framebuffer_width, int framebuffer_height,
                      GLuint vertex_array)
{
    // Ordinary blending with alpha not premultiplied: a source alpha of 0.25 gives a quarter of
    // the new colour and three quarters of what is there.
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The GUI is layered by drawing order alone: with the depth test off, a later triangle covers
    // an earlier one.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    // A wireframe mode left on by the caller would draw the GUI as outlines.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(0, 0, framebuffer_width, framebuffer_height);
    glActiveTexture(GL_TEXTURE0);

    // ImGui's coordinates run from (0, 0) at the top left to the display size; this glue draws
    // ImGui's one viewport, whose position is the origin.
    const float w = draw_data.DisplaySize.x;
    const float h = draw_data.DisplaySize.y;
    // Each row here is one column of the matrix, as OpenGL reads it. For a display of 800 by 600,
    // (0, 0) becomes (-1, 1), (400, 300) becomes (0, 0) and (800, 600) becomes (1, -1). The size
    // is the display's and not the framebuffer's, because vertices stay in display units; the
    // viewport does the scaling.
    const float projection[4][4] = {
        {2.0f / w, 0.0f, 0.0f, 0.0f},
        {0.0f, -2.0f / h, 0.0f, 0.0f},
        {0.0f, 0.0f, -1.0f, 0.0f},
        {-1.0f, 1.0f, 0.0f, 1.0f},
    };
    // Must come before the uniforms, which go to the program in use.
    glUseProgram(device.m_program);
    glUniform1i(gui_texture_location, 0);
    glUniformMatrix4fv(gui_projection_location, 1, GL_FALSE, &projection[0][0]);
    // OpenGL forgets the subroutine choice at every glUseProgram, so it is made again after the
    // one above.
    select_subroutines(device.m_program, GL_FRAGMENT_SHADER, {"default_texture"});
    // A sampler object on unit 0 would override the filters set on the texture itself.
    glBindSampler(0, 0);

    // The order matters: the vertex array records the index buffer bound while it is current, and
    // each attribute pointer below records the vertex buffer bound at the time of its call.
    glBindVertexArray(vertex_array);
    glBindBuffer(GL_ARRAY_BUFFER, device.m_vertex_buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, device.m_index_buffer);
    const auto attribute =
        [](GLint location, GLint size, GLenum type, GLboolean normalised, std::size_t offset)
    {
        if (location < 0)
            return; // optimised out of the program: nothing to feed
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        glVertexAttribPointer(static_cast<GLuint>(location), size, type, normalised, sizeof(ImDrawVert),
                              reinterpret_cast<const void*>(offset));
    };
    attribute(gui_position_location, 2, GL_FLOAT, GL_FALSE, offsetof(ImDrawVert, pos));
    attribute(gui_uv_location, 2, GL_FLOAT, GL_FALSE, offsetof(ImDrawVert, uv));
    // Normalised, so that the bytes reach the shader as 0 to 1: 255 becomes 1.0 and 51 becomes
    // 0.2.
    attribute(gui_color_location, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(ImDrawVert, col));
}

// Relies on the bindings set_render_state left. Every list reuses the same two buffers, so a list
// is uploaded and drawn before the next replaces its data.
void draw_list(const ImDrawList& list, const ImDrawData& draw_data, int framebuffer_width,
               int framebuffer_height, GLuint vertex_array)
{
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * sizeof(ImDrawVert),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.IdxBuffer.Size) * sizeof(ImDrawIdx),
                 list.IdxBuffer.Data, GL_STREAM_DRAW);
    // Each command names where its indices and vertices start: they need not follow each other in
    // command order (a modal popup's dimmed background is drawn first but its indices are the list's
    // last).
    for (const ImDrawCmd& command : list.CmdBuffer)
    {
        // Tested before the general case below, which would call this marker value as if it were a
        // function.
        if (command.UserCallback == ImDrawCallback_ResetRenderState)
        {
            // Not a function: ImGui's request to set the drawing state again.
            set_render_state(draw_data, framebuffer_width, framebuffer_height, vertex_array);
        }
        else if (command.UserCallback != nullptr)
        {
            // State changed by a callback stays for the commands after it until a reset command
            // sets the drawing state again.
            command.UserCallback(&list, &command);
        }
        else
        {
            // Clip rectangles are in framebuffer pixels here; OpenGL counts rows from the bottom.
            const int x1 = static_cast<int>(command.ClipRect.x);
            const int y1 = static_cast<int>(command.ClipRect.y);
            const int x2 = static_cast<int>(command.ClipRect.z);
            const int y2 = static_cast<int>(command.ClipRect.w);
            // An empty or inverted rectangle shows nothing, and a negative scissor size would be
            // an OpenGL error.
            if (x2 > x1 && y2 > y1 && command.ElemCount > 0)
            {
                // The id is an OpenGL texture name carried in a pointer-sized value, the reverse
                // of the cast in gui_create_font_texture.
                glBindTexture(GL_TEXTURE_2D,
                              static_cast<GLuint>(reinterpret_cast<std::intptr_t>(command.TextureId)));
                // In a framebuffer 1000 pixels high, a clip from row 100 to row 300 starts at 1000
                // - 300 = 700 from the bottom and is 200 high.
                glScissor(x1, framebuffer_height - y2, x2 - x1, y2 - y1);
                // IdxOffset counts indices but OpenGL wants bytes: offset 300 with 16-bit indices
                // is byte 600. VtxOffset is added to each index, so the indices of a command count
                // from its own first vertex.
                glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(command.ElemCount), index_type,
                                         reinterpret_cast<const void*>(
                                             static_cast<std::size_t>(command.IdxOffset) * sizeof(ImDrawIdx)),
                                         static_cast<GLint>(command.VtxOffset));
            }
        }
    }
}
} // namespace

// The result tells only whether the program linked; a font texture that could not be made is
// reported by gui_create_font_texture. The caller's bindings are put back at the end.
bool gui_create_device_objects()
{
    GLint last_texture = 0;
    GLint last_array_buffer = 0;
    GLint last_vertex_array = 0;
    // Read before the old objects are destroyed: deleting a bound texture or buffer resets its
    // binding to 0.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &last_texture);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &last_array_buffer);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &last_vertex_array);
    const GLuint replaced_font_texture = device.m_font_texture;

    // Made again from nothing: objects of an earlier call are not leaked.
    gui_destroy_device_objects();
    device.m_program = glCreateProgram();
    device.m_vertex_shader = compile(GL_VERTEX_SHADER, gui_vertex_source, "VERTEX");
    device.m_fragment_shader = compile(GL_FRAGMENT_SHADER, gui_fragment_source, "FRAGMENT");
    glAttachShader(device.m_program, device.m_vertex_shader);
    glAttachShader(device.m_program, device.m_fragment_shader);
    glLinkProgram(device.m_program);
    check_shader_errors(device.m_program, "PROGRAM");
    GLint linked = GL_FALSE;
    glGetProgramiv(device.m_program, GL_LINK_STATUS, &linked);
    gui_program_linked = linked == GL_TRUE;

    gui_texture_location = glGetUniformLocation(device.m_program, "Texture");
    gui_projection_location = glGetUniformLocation(device.m_program, "ProjMtx");
    gui_position_location = glGetAttribLocation(device.m_program, "Position");
    gui_uv_location = glGetAttribLocation(device.m_program, "UV");
    gui_color_location = glGetAttribLocation(device.m_program, "Color");

    // Only names so far; draw_list gives the buffers their storage.
    glGenBuffers(1, &device.m_vertex_buffer);
    glGenBuffers(1, &device.m_index_buffer);
    gui_create_font_texture();

    // If the old font texture was bound, its deletion left 0 bound and gui_create_font_texture put
    // that 0 back. The name saved at the top is what leads to the new texture here.
    glBindTexture(GL_TEXTURE_2D, rebound(last_texture, replaced_font_texture));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(last_array_buffer));
    glBindVertexArray(static_cast<GLuint>(last_vertex_array));
    return gui_program_linked;
}

// On failure the old texture and the record of what was uploaded stay untouched.
bool gui_create_font_texture()
{
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Builds the atlas if that has not happened yet. The pixels remain the atlas's own and must
    // not be freed here.
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    if (pixels == nullptr || width <= 0 || height <= 0)
    {
        report_warning("The editor's font atlas has no pixels; the editor's text is not drawn");
        return false;
    }

    GLint last_texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &last_texture);
    const GLuint replaced_font_texture = device.m_font_texture;
    if (device.m_font_texture != 0)
        glDeleteTextures(1, &device.m_font_texture);
    glGenTextures(1, &device.m_font_texture);
    glBindTexture(GL_TEXTURE_2D, device.m_font_texture);
    // The texture has no mipmaps, and OpenGL's default minifying filter needs them: without this
    // line the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A row length left by another upload would make OpenGL read the tightly packed rows at wrong
    // places.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // ImGui puts this id into the draw commands for text and plain shapes, and draw_list binds it
    // from there.
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(device.m_font_texture)));
    glBindTexture(GL_TEXTURE_2D, rebound(last_texture, replaced_font_texture));

    // Recorded only after the upload, so that font_texture_is_stale compares with what the texture
    // really holds.
    uploaded_pixels = atlas.TexPixelsRGBA32;
    uploaded_width = atlas.TexWidth;
    uploaded_height = atlas.TexHeight;
    uploaded_font_count = atlas.Fonts.Size;
    return true;
}

// Called by imgui_glue_new_frame before ImGui::NewFrame, so the frame's commands are recorded with
// the current texture id. A missing font texture stands for missing objects altogether, while a
// changed atlas costs only a new texture.
void gui_prepare_device_objects()
{
    if (device.m_font_texture == 0)
        gui_create_device_objects();
    else if (font_texture_is_stale())
        gui_create_font_texture();
}

// May be called repeatedly or before any creation: every name is tested and then set to 0. Objects
// that do exist need the OpenGL context to be current.
void gui_destroy_device_objects()
{
    if (device.m_vertex_buffer != 0)
        glDeleteBuffers(1, &device.m_vertex_buffer);
    if (device.m_index_buffer != 0)
        glDeleteBuffers(1, &device.m_index_buffer);
    device.m_vertex_buffer = 0;
    device.m_index_buffer = 0;
    for (std::uint32_t* shader : {&device.m_vertex_shader, &device.m_fragment_shader})
    {
        // OpenGL keeps a deleted shader alive while it is attached, so it is detached first. This
        // is also why the program is deleted after the loop.
        if (device.m_program != 0 && *shader != 0)
            glDetachShader(device.m_program, *shader);
        if (*shader != 0)
            glDeleteShader(*shader);
        *shader = 0;
    }
    if (device.m_program != 0)
        glDeleteProgram(device.m_program);
    // The 0 is what makes gui_render create the objects again.
    device.m_program = 0;
    gui_program_linked = false;
    if (device.m_font_texture != 0)
    {
        glDeleteTextures(1, &device.m_font_texture);
        // ImGui's context may already be gone, and GetIO needs one. Where it exists, the atlas
        // must not go on naming a deleted texture.
        if (ImGui::GetCurrentContext() != nullptr)
            ImGui::GetIO().Fonts->SetTexID(nullptr);
        device.m_font_texture = 0;
    }
    uploaded_pixels = nullptr;
    uploaded_width = uploaded_height = uploaded_font_count = 0;
}

void gui_render(ImDrawData* draw_data)
{
    if (draw_data == nullptr || glfwGetCurrentContext() == nullptr)
        return;
    // The display size is in window units: 800 by 600 at a scale of 2 is a framebuffer of 1600 by
    // 1200. A minimised window can give 0, and nothing is drawn then.
    const int framebuffer_width = static_cast<int>(draw_data->DisplaySize.x * draw_data->FramebufferScale.x);
    const int framebuffer_height = static_cast<int>(draw_data->DisplaySize.y * draw_data->FramebufferScale.y);
    if (framebuffer_width <= 0 || framebuffer_height <= 0)
        return;
    // A frame begun without the glue's frame start still gets its objects.
    if (device.m_program == 0)
        gui_create_device_objects();
    if (!gui_program_linked)
        return;
    // Changes the draw data in place, so the same draw data must not be passed in twice: at a
    // scale of 2, a clip edge at 100 becomes 200 here and would become 400 the next time.
    draw_data->ScaleClipRects(draw_data->FramebufferScale);

    // Saved after the objects were created, since that may replace a font texture which is bound;
    // a name saved earlier could be a deleted one.
    SavedState saved;
    saved.save();
    // A vertex array of this call only: the one bound before stays as it was.
    GLuint vertex_array = 0;
    glGenVertexArrays(1, &vertex_array);
    set_render_state(*draw_data, framebuffer_width, framebuffer_height, vertex_array);
    for (int i = 0; i < draw_data->CmdListsCount; ++i)
        draw_list(*draw_data->CmdLists[i], *draw_data, framebuffer_width, framebuffer_height, vertex_array);
    // Deleting the bound vertex array leaves none bound; restore then binds the caller's.
    glDeleteVertexArrays(1, &vertex_array);
    saved.restore();
}

void gui_render_frame()
{
    // The frame scope is open from NewFrame until the frame is ended. A second call in one frame
    // therefore does nothing, as does a call without NewFrame.
    const ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr || !context->WithinFrameScope)
        return;
    ImGui::Render();
    gui_render(ImGui::GetDrawData());
}

// Refers to the live objects: the names change when they are made again, so read them at each use
// and keep no copies.
const GuiDeviceObjects& gui_device_objects()
{
    return device;
}
