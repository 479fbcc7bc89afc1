#include "support/imgui_fixture.h"

#include <imgui_internal.h>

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
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

void ImGuiFixture::TearDown()
{
    ImGui::DestroyContext(m_context);
    m_context = nullptr;
}

void ImGuiFixture::frame(const std::function<void()>& draw)
{
    ImGui::NewFrame();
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
    if (g.OpenPopupStack.empty() || g.OpenPopupStack.back().Window == nullptr)
        return ImVec2(-1.0f, -1.0f);
    return g.OpenPopupStack.back().Window->DC.CursorStartPos;
}

float ImGuiFixture::menu_row_height()
{
    return ImGui::GetFontSize() + ImGui::GetStyle().ItemSpacing.y;
}
