// The editor record: the one global state of the in-game editor. Its mode is the engine's play
// mode (3 = play, which the frame loop sets at the start of every frame); its flag
// word holds the editor's state bits; its history holds the undoable changes. It also keeps the
// fonts and theme colours, the editor spaces with their tabs, the selection and the transform
// tool's settings.
#pragma once

#include "engine/base/flags.h"
#include "engine/core/play_mode.h"
#include "engine/editor/undo_history.h"

#include <glm/vec3.hpp>

#include <functional>
#include <string>
#include <vector>

class Archetype;
class Node;
class Object;
class Scene;
struct ImFont;
struct ImGuiIO;

// Editor state bits that the engine tests.
enum EditorFlags : int
{
    editor_filter_edited =
        0x80, // a text filter was just edited; cleared by the frame when ImGui leaves the keyboard
    editor_blueprint_open = 0x100, // the behaviour-tree editor is open
};

// The transform tool that the inspector's mode buttons choose.
inline constexpr int gizmo_translate = 0;
inline constexpr int gizmo_rotate = 1;
inline constexpr int gizmo_resize = 2;

// One tab of a space: its title and what it draws into the current ImGui window. A tab whose
// drawing belongs to a subsystem that is not there has no m_draw.
struct SpaceTab
{
    std::string m_name;
    std::function<void()> m_draw;
};

// A group of tabs drawn in one editor window, one tab at a time. The behaviour-tree editor's
// space is marked as such and drawn only while that editor is open.
struct EditorSpace
{
    ImFont* m_font = nullptr;
    int m_selected_tab = 0;
    std::vector<SpaceTab> m_tabs;
    std::string m_name;
    bool m_tree_editor_only = false;
};

// Its flag-change hook is the default one, which does nothing. The object and archetype
// pointers do not own: objects belong to their scene's manager, archetypes to the resources.
class Editor : public Flags<EditorFlags, int>
{
public:
    int& m_mode = engine_mode(); // the engine's play mode (engine/core/play_mode.h)
    UndoHistory m_history;
    ImGuiIO* m_io = nullptr;          // the keyboard-capture state the frame reads
    ImFont* m_font_medium = nullptr;  // "Roboto-Medium.ttf" at 22 pixels: every space
    ImFont* m_font_regular = nullptr; // "Roboto-Regular.ttf" at 18 pixels: ImGui's default
    ImFont* m_font_mono = nullptr;    // "Consolas.ttf" at 16 pixels
    std::vector<EditorSpace> m_spaces;
    glm::vec3 m_text_color{236.0f / 255.0f, 240.0f / 255.0f, 241.0f / 255.0f};
    glm::vec3 m_accent_color{41.0f / 255.0f, 128.0f / 255.0f, 165.0f / 255.0f};
    glm::vec3 m_frame_color{57.0f / 255.0f, 79.0f / 255.0f, 105.0f / 255.0f};
    glm::vec3 m_window_color{44.0f / 255.0f, 62.0f / 255.0f, 80.0f / 255.0f};
    glm::vec3 m_popup_color{33.0f / 255.0f, 46.0f / 255.0f, 60.0f / 255.0f};
    Object* m_selected = nullptr;          // the object the inspector shows
    Object* m_dragged = nullptr;           // the hierarchy row last pressed: the source of a drop
    Object* m_archetype_preview = nullptr; // the instance shown for an archetype of the list
    Archetype* m_selected_archetype = nullptr;
    Archetype* m_dragged_archetype = nullptr;
    // The node the behaviour-tree editor's palette holds while it is dragged; owned, released
    // with engine_delete when dropped and at exit (drop_dragged_node).
    Node* m_pending_node = nullptr;
    int m_gizmo_mode = gizmo_translate;
    bool m_snap = false;
    glm::vec3 m_snap_values{1.0f, 1.0f, 1.0f};
};

// The editor record, made on first use and alive until exit.
Editor& editor();

// Drops every pointer the editor keeps to object (the selection, the drag source, the archetype
// preview, the inspected object, the preview's camera and the remembered editor camera's
// object). The object manager calls it for each object it frees, before the object goes.
void editor_forget_object(const Object* object);
// Drops every one of those pointers when scene is not the scene of the previous call: they
// belong to the scene they were taken in, and after a level change or a session load the
// objects they named may be freed and their storage taken by new objects.
void drop_stale_editor_pointers(Scene* scene);

// The editor's windows for one frame: each space whose tabs can be drawn as one ImGui window
// with a row of tab buttons and the selected tab's content. Does nothing outside an ImGui frame.
void draw_editor_frame();
