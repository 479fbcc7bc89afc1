/*
 * Drives Dear ImGui without a window or renderer, one whole frame at a time. SetUp makes the
 * context and font atlas, the input helpers change the IO record, and the next frame call picks
 * that input up and runs the caller's drawing. The static helpers look at the state a frame leaves
 * behind: item rectangles, the popup stack and draw lists. drawn_glyphs works backwards from raw
 * vertices to visible text, and relies on the style and font set in SetUp.
 */
#include "support/imgui_fixture.h"

#include <imgui_internal.h>

#include <algorithm>

void ImGuiFixture::SetUp()
{
    m_context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(1280.0f, 1800.0f);
    io.DeltaTime = 1.0f / 60.0f;
    io.Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Asking for the pixels builds the atlas, which NewFrame requires; the pixels themselves are
    // not used.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    // Textured lines would sample the font atlas too, and drawn_glyphs could no longer tell them
    // from text.
    ImGui::GetStyle().AntiAliasedLinesUseTex = false;
}

void ImGuiFixture::TearDown()
{
    ImGui::DestroyContext(m_context);
    m_context = nullptr;
}

void ImGuiFixture::frame(const std::function<void()>& draw)
{
    ImGui::NewFrame();
    // Position and size apply to the next Begin, so both are set before it in every frame.
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(1000.0f, 1600.0f));
    ImGui::Begin("test", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    draw();
    ImGui::End();
    ImGui::Render();
}

void ImGuiFixture::frames(int n, const std::function<void()>& draw)
{
    for (int i = 0; i < n; ++i)
        frame(draw);
}

void ImGuiFixture::move_mouse(ImVec2 position)
{
    ImGui::GetIO().MousePos = position;
}

void ImGuiFixture::mouse_down(bool down)
{
    ImGui::GetIO().MouseDown[0] = down;
}

void ImGuiFixture::type(const char* text)
{
    for (const char* c = text; *c != '\0'; ++c)
        ImGui::GetIO().AddInputCharacter(static_cast<unsigned char>(*c));
}

// The move gets a frame of its own so that the item is already hovered when the press arrives, and
// press and release need separate frames to be seen as two changes.
void ImGuiFixture::click(ImVec2 position, const std::function<void()>& draw)
{
    move_mouse(position);
    frame(draw);
    mouse_down(true);
    frame(draw);
    mouse_down(false);
    frame(draw);
}

ImVec2 ImGuiFixture::last_item_center()
{
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
}

ImVec2 ImGuiFixture::last_item_start()
{
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return ImVec2(min.x + 10.0f, (min.y + max.y) * 0.5f);
}

ImVec2 ImGuiFixture::popup_content_start()
{
    ImGuiContext& g = *ImGui::GetCurrentContext();
    // A popup that was opened but not yet drawn has no window; the point (-1, -1) stands for both
    // cases.
    if (g.OpenPopupStack.empty() || g.OpenPopupStack.back().Window == nullptr)
        return ImVec2(-1.0f, -1.0f);
    return g.OpenPopupStack.back().Window->DC.CursorStartPos;
}

float ImGuiFixture::menu_row_height()
{
    return ImGui::GetFontSize() + ImGui::GetStyle().ItemSpacing.y;
}

std::vector<DrawnGlyph> ImGuiFixture::drawn_glyphs(const ImDrawList& list)
{
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    const auto textured = [&](const ImDrawVert& vertex)
    { return vertex.uv.x != white.x || vertex.uv.y != white.y; };
    std::vector<DrawnGlyph> glyphs;
    for (const ImDrawCmd& command : list.CmdBuffer)
    {
        // A glyph is one quad of four textured vertices, indexed as two triangles (0 1 2, 0 2 3).
        for (unsigned i = 0; i + 6 <= command.ElemCount; i += 3)
        {
            const ImDrawIdx* index = list.IdxBuffer.Data + command.IdxOffset + i;
            // Indices are compared relative to the first one, as each quad starts at a different
            // vertex.
            const unsigned first = index[0];
            const bool quad = index[1] == first + 1 && index[2] == first + 2 && index[3] == first &&
                              index[4] == first + 2 && index[5] == first + 3;
            if (!quad)
                continue;
            // Indices count from the command's own vertex offset.
            const ImDrawVert* vertex = list.VtxBuffer.Data + command.VtxOffset + first;
            if (command.TextureId != ImGui::GetIO().Fonts->TexID || !textured(vertex[0]) ||
                !textured(vertex[2]))
                continue;
            const ImVec4& clip = command.ClipRect;
            DrawnGlyph glyph;
            // For a glyph wholly outside the clip rectangle the minimum ends up at or past the
            // maximum, which is what empty() tests.
            glyph.m_min = ImVec2(std::max(vertex[0].pos.x, clip.x), std::max(vertex[0].pos.y, clip.y));
            glyph.m_max = ImVec2(std::min(vertex[2].pos.x, clip.z), std::min(vertex[2].pos.y, clip.w));
            glyph.m_whole = glyph.m_min.x == vertex[0].pos.x && glyph.m_min.y == vertex[0].pos.y &&
                            glyph.m_max.x == vertex[2].pos.x && glyph.m_max.y == vertex[2].pos.y;
            // The glyph of the font with these texture coordinates tells where its line starts.
            glyph.m_line_top = vertex[0].pos.y;
            glyph.m_line_bottom = vertex[2].pos.y;
            for (const ImFontGlyph& shape : ImGui::GetIO().Fonts->Fonts[0]->Glyphs)
            {
                if (shape.U0 != vertex[0].uv.x || shape.V0 != vertex[0].uv.y || shape.Y1 <= shape.Y0)
                    continue;
                // For a shape from Y0 = 3 to Y1 = 11 drawn from y = 53 to 61, the scale is 1 and
                // the line starts at 50; a font size of 13 puts its bottom at 63.
                const float scale = (vertex[2].pos.y - vertex[0].pos.y) / (shape.Y1 - shape.Y0);
                glyph.m_line_top = vertex[0].pos.y - shape.Y0 * scale;
                glyph.m_line_bottom = glyph.m_line_top + ImGui::GetIO().Fonts->Fonts[0]->FontSize * scale;
                break;
            }
            glyphs.push_back(glyph);
            // With the loop's own step this passes all six indices of the quad; anything else
            // advances by one triangle.
            i += 3;
        }
    }
    return glyphs;
}
