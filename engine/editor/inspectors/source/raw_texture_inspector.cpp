// The tile map's paint tool in the editor (RawTextureHandler::show_paint_tool) and its selected tile.
#include "engine/level_data/raw_texture.h"

#include "engine/base/report.h"
#include "engine/core/engine.h"
#include "engine/level_data/biome_data.h"
#include "engine/platform/gl_context.h"

#include <GL/glew.h>
#include <imgui.h>

// An index into the level's tile list, handed out by reference so the paint tool can change it.
// One selection serves all maps, and it may be out of range until show_paint_tool has checked it.
int& selected_paint_tile()
{
    static int selected = 0;
    return selected;
}

namespace
{
// The paint tool's one texture, made on first use and kept for the program's life.
unsigned paint_tool_texture(const RawTextureHandler& map)
{
    static GLuint texture = 0;
    // OpenGL calls need a current context; without one the caller gets 0, which is no texture.
    if (!gl_context_current())
        return 0;
    if (texture == 0)
        glGenTextures(1, &texture);
    // The pixels are uploaded anew on each call, so painted cells show up and the shared texture
    // holds the map being drawn. Without a loaded map the previous image stays.
    if (map.m_loaded)
    {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // No mipmaps are uploaded, so the default minifying filter would leave the texture
        // incomplete; nearest also keeps the cells' edges sharp.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Rows of RGB bytes are packed without padding. A map 30 wide has rows of 90 bytes, and
        // the default alignment of 4 would read 92, shearing the image and running past the
        // buffer.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, map.m_map_width, map.m_map_height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     map.m_pixels.data());
    }
    return texture;
}
} // namespace

// Draws the map with its brush on the left and the creation and tile choice on the right. The
// result is always false; the window's close button reports through open.
bool RawTextureHandler::show_paint_tool(bool& open, const LevelGenerationData& data)
{
    ImGui::SetNextWindowSize(ImVec2(500.0f, 500.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.9f);
    if (!ImGui::Begin("Paint Tool", &open,
                      ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                          ImGuiWindowFlags_HorizontalScrollbar))
    {
        // ImGui wants End after every Begin, even one that returned false for a clipped window.
        ImGui::End();
        return false;
    }
    const unsigned texture = paint_tool_texture(*this);
    ImGui::Columns(2, "column");
    ImGui::TextUnformatted("Current Tilemap");
    if (m_map_width > 0)
    {
        ImGui::SameLine(0.0f, 10.0f);
        ImGui::Text("Size: %d x %d", m_map_width, m_map_height);
    }
    if (m_loaded)
    {
        // At 10 pixels a cell, a map of 30 x 20 is drawn at 300 x 200.
        const ImVec2 size(static_cast<float>(m_map_width * m_cell_pixels),
                          static_cast<float>(m_map_height * m_cell_pixels));
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)), size);
        int& selected = selected_paint_tile();
        // The tile list can be shorter than when the tile was chosen. With an empty list the index
        // 0 is invalid too, which the emptiness test before painting covers.
        if (selected >= static_cast<int>(data.m_tiles.size()))
            selected = 0;
        const bool left = ImGui::IsMouseDown(ImGuiMouseButton_Left);
        const bool right = ImGui::IsMouseDown(ImGuiMouseButton_Right);
        // IsItemHovered asks about the last item drawn, so no other widget may come between the
        // image and this line.
        if (ImGui::IsItemHovered() && (left || right) && !data.m_tiles.empty())
        {
            const ImVec2 mouse = ImGui::GetMousePos();
            // The cursor now stands at the left edge below the image, so columns are measured from
            // it to the right and rows upwards.
            const ImVec2 cursor = ImGui::GetCursorScreenPos();
            const int c = static_cast<int>((mouse.x - cursor.x) / m_cell_pixels);
            // Turns the distance from below into a row counted from the top: with 20 rows of 10
            // pixels, a mouse 110 above the cursor gives 20 - (110 - 10) / 10 = 10.
            const int r = static_cast<int>(m_map_height - (cursor.y - mouse.y - 10.0f) / m_cell_pixels);
            // The third argument tells the buttons apart; with both held it is true, as for the
            // left one.
            paint_brush(c, r, left, data.m_tiles[selected].m_color);
        }
    }
    else
        ImGui::TextUnformatted("No Texture Found");
    ImGui::NextColumn();
    ImGui::TextUnformatted("Texture");
    if (ImGui::Button("Create"))
    {
        ImGui::OpenPopup("Select Size");
        // Each press of Create starts again from 30 x 20.
        m_new_size = glm::ivec2(30, 20);
    }
    if (ImGui::BeginPopup("Select Size"))
    {
        ImGui::InputInt2("Size", &m_new_size.x);
        if (ImGui::Button("Confirm"))
        {
            ImGui::CloseCurrentPopup();
            create_tile_map(m_new_size, engine_state().get_current_level_name());
        }
        ImGui::EndPopup();
    }
    ImGui::TextUnformatted("Options");
    if (!data.m_tiles.empty())
    {
        // The slider needs a float, so the whole-number size goes through a copy and is written
        // back only after an edit.
        float brush = static_cast<float>(m_brush_size);
        if (ImGui::SliderFloat("Brush Size", &brush, 1.0f, 20.0f, "%.0f"))
            m_brush_size = static_cast<int>(brush);
        for (std::size_t i = 0; i < data.m_tiles.size(); ++i)
        {
            const TileData& tile = data.m_tiles[i];
            // Keeps tiles of the same name apart, and the colour buttons, which all have the same
            // label.
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Selectable(tile.m_name.c_str(), selected_paint_tile() == static_cast<int>(i), 0,
                                  ImVec2(100.0f, 38.0f)))
                selected_paint_tile() = static_cast<int>(i);
            ImGui::SameLine(110.0f);
            // ImGui takes colours from 0 to 1: a component of 51 becomes 0.2.
            const ImVec4 colour(tile.m_color[0] / 255.0f, tile.m_color[1] / 255.0f, tile.m_color[2] / 255.0f,
                                1.0f);
            ImGui::ColorButton("##tile_colour", colour);
            ImGui::PopID();
        }
    }
    // Back to one column before the window ends, closing the two-column layout.
    ImGui::Columns(1);
    ImGui::End();
    return false;
}
