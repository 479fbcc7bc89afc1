// The bank's event picker in the editor (AudioBank::show_event_picker).
#include "engine/resources/audio_bank.h"

#include "engine/audio/backend/audio.h"
#include "engine/editor/widgets.h"

#include <imgui.h>

bool AudioBank::show_event_picker(std::string& path)
{
    ImGui::SetItemAllowOverlap();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 10.0f);
    // The menu's popup is drawn in the style below the inspector's.
    InspectorStyleGap gap;
    bool chosen = false;
    // An empty title could not be clicked; no event chosen yet shows "<empty>".
    const std::string title = (path.empty() ? std::string("<empty>") : path) + "##event_picker";
    if (ImGui::BeginMenu(title.c_str()))
    {
        for (const auto& entry : m_events)
        {
            if (ImGui::Selectable(entry.first.c_str()))
            {
                path = entry.first;
                chosen = true;
            }
        }
        ImGui::EndMenu();
    }
    return chosen;
}
