// The collider's inspector rows: the "Colliders" tab that creates and removes shapes, and the
// "Collision Group" picker.
#include "engine/components/collider.h"

#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/editor/editor_probe.h"

#include <glm/gtc/quaternion.hpp>
#include <imgui_internal.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
class ColliderEditor : public EditorProbe
{
protected:
    // The child window that holds a bar or popup content, found by the end of its name.
    static ImGuiWindow* window_ending(const char* part)
    {
        // Compares with strstr and returns the first match in ImGui's window list, or null if
        // there is none.
        for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
            if (std::strstr(window->Name, part) != nullptr)
                return window;
        return nullptr;
    }
    static ImGuiWindow* popup(const char* name)
    {
        // ImGui names a popup's window after its id, in eight hex digits. The id is seeded with
        // the "test" window, so that window must exist and the popup must be opened at its top
        // level.
        const ImGuiID id = ImHashStr(name, 0, ImGui::FindWindowByName("test")->ID);
        char window_name[32];
        std::snprintf(window_name, sizeof(window_name), "##Popup_%08x", id);
        return ImGui::FindWindowByName(window_name);
    }

    // Must stay before m_collider, whose initialiser uses the scene. The scene owns the object and
    // its collider.
    std::unique_ptr<Scene, ZelkDeleter> m_scene{new Scene};
    Collider* m_collider = m_scene->m_object_manager->create_object()->add_component<Collider>();
};
} // namespace

TEST_F(ColliderEditor, TheCollidersTabCreatesAndRemovesShapes)
{
    int created = 0;
    const auto draw = [&] { created += m_collider->show_m_colliders() ? 1 : 0; };
    // The child window exists only after a first frame, and the lookup below needs it.
    frame(draw);
    ImGuiWindow* bar = window_ending("/Collider Child Region");
    ASSERT_NE(bar, nullptr);
    // Opens the tab by writing its state, so the next frame draws the button inside.
    bar->StateStorage.SetInt(ImHashStr("Colliders", 0, bar->ID), 1);
    frame(draw);

    press(ImHashStr("Create Collider", 0, bar->ID), draw);
    // The new collider already had one shape, so the created one is at index 1.
    ASSERT_EQ(m_collider->m_colliders.size(), 2u);
    EXPECT_EQ(created, 1) << "true in the frame of the creation only";
    EXPECT_EQ(m_collider->m_colliders[1].m_owner, m_collider);
    EXPECT_EQ(m_collider->m_bounds_state, Collider::bounds_reshaped);

    // The name tells which of the two shapes is left after the removal.
    m_collider->m_colliders[0].m_name = "first";
    const int second = 1;
    // Rows are nested under their index. Hashing the int's bytes gives the same id as ImGui's
    // PushID(int).
    const ImGuiID second_node = ImHashStr("Collider", 0, ImHashData(&second, sizeof(second), bar->ID));
    bar->StateStorage.SetInt(second_node, 1);
    frame(draw);
    press(ImHashStr("Remove", 0, second_node), draw);
    ASSERT_EQ(m_collider->m_colliders.size(), 1u);
    EXPECT_EQ(m_collider->m_colliders[0].m_name, "first");
}

TEST_F(ColliderEditor, TheGroupPickerStoresTheChosenGroupWithoutReporting)
{
    bool reported = false;
    // The call stands before the || so that the picker is still drawn once reported is true.
    const auto draw = [&] { reported = m_collider->show_m_collision_group() || reported; };
    frame(draw);
    // The button is labelled with the current group, here "basic".
    press(ImHashStr("basic", 0, ImGui::FindWindowByName("test")->ID), draw);
    ImGuiWindow* groups = popup("Collision Group");
    ASSERT_NE(groups, nullptr);
    press(ImHashStr("enemy", 0, groups->ID), draw);
    EXPECT_EQ(m_collider->m_collision_group, CollisionGroup::enemy);
    EXPECT_FALSE(reported);
}

TEST_F(ColliderEditor, TheShapeEditorChangesTypeAndGhostAndAsksForNewBounds)
{
    Collider_Mesh& shape = m_collider->m_colliders[0];
    // A rotation other than identity makes the degrees round trip count. It is compared through
    // the absolute dot product, because q and -q are the same rotation.
    shape.m_rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    bool reported = false;
    const auto draw = [&] { reported = shape.show() || reported; };
    const auto test_window = [] { return ImGui::FindWindowByName("test")->ID; };
    frame(draw);
    // Set after the first frame, so that the later reshaped state must come from the press.
    m_collider->m_bounds_state = Collider::bounds_current;
    press(ImHashStr("Sphere", 0, test_window()), draw);
    EXPECT_EQ(shape.m_type, Collider_Mesh::sphere);
    EXPECT_EQ(m_collider->m_bounds_state, Collider::bounds_reshaped);
    press(ImHashStr("Plane", 0, test_window()), draw);
    EXPECT_EQ(shape.m_type, Collider_Mesh::plane);
    press(ImHashStr("Ghost", 0, test_window()), draw);
    EXPECT_TRUE(shape.m_ghost);
    // Drawing the rotation in degrees leaves the rotation as it was.
    EXPECT_NEAR(std::abs(glm::dot(shape.m_rotation, glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)))),
                1.0f, 1e-6f);
    EXPECT_FALSE(reported);
}
