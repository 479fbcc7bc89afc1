// The entity-set toggler: which set trees are active after entering, switching and leaving,
// and its inspector row.

#include "engine/components/entity_set_toggler.h"
#include "engine/components/icon_hierarchy.h"

#include "engine/core/core_fixtures.h"
#include "engine/editor/editor_probe.h"

#include <string>
#include <vector>

namespace
{
// Sets "A", "B" and "C" and a toggler over the given names, which enters the scene again once
// its values are set (added with no names it collects nothing).
template <class Base>
class SetScene : public Base
{
protected:
    Object* add_object(const std::string& name)
    {
        Object* object = this->m_scene->m_object_manager->create_object();
        object->m_name = name;
        return object;
    }
    EntitySetToggler* add_toggler(const std::vector<std::string>& names, unsigned index)
    {
        for (const char* name : {"A", "B", "C"})
            add_set(name);
        auto* toggler = add_object("toggler")->template add_component<EntitySetToggler>();
        toggler->m_entity_set_names = names;
        toggler->m_current_set_idx = index;
        toggler->enter_scene();
        return toggler;
    }
    // A set head with one child, so the trees are walked depth first.
    Object* add_set(const std::string& name)
    {
        Object* head = add_object(name);
        head->template add_component<IconHierarchy>();
        head->attach_child(add_object(name + " child"));
        return head;
    }
    std::string active_sets() const
    {
        std::string result;
        for (const char* name : {"A", "B", "C"})
        {
            const Object* head = this->m_scene->m_object_manager->find_by_name(name);
            const bool active = head->is_active() && head->m_children.front()->is_active() &&
                                !head->template get_component<IconHierarchy>()->has_flags(state_inactive);
            result += active ? name : "-";
        }
        return result;
    }

    ScenePtr m_scene = make_scene();
};
using EntitySetTest = SetScene<testing::Test>;

TEST_F(EntitySetTest, OnlyTheCurrentSetIsActiveAndLeavingShowsThemAll)
{
    EntitySetToggler* toggler = add_toggler({"A", "B", "C"}, 1);
    EXPECT_EQ(active_sets(), "-B-");

    EXPECT_FALSE(toggler->set_current_set(5));
    EXPECT_EQ(active_sets(), "-B-");
    EXPECT_TRUE(toggler->set_current_set(2));
    EXPECT_EQ(active_sets(), "--C");

    ToggleSet event;
    event.m_set_index = 0;
    toggler->on_toggle_set(event);
    EXPECT_EQ(active_sets(), "A--");

    toggler->leave_scene();
    EXPECT_EQ(active_sets(), "ABC");
}

TEST_F(EntitySetTest, AMissingSetMovesTheLaterOnesDownAndAnIndexBeyondTheSetsHidesAll)
{
    // A saved index beyond the sets.
    EntitySetToggler* toggler = add_toggler({"A", "nowhere", "C"}, 7);
    ASSERT_EQ(toggler->m_sets.size(), 2u);
    EXPECT_EQ(active_sets(), "-B-"); // B is no set: left as it was
    // Changing from an index beyond the sets hides nothing and shows the new one.
    EXPECT_TRUE(toggler->set_current_set(1));
    EXPECT_EQ(active_sets(), "-BC");
}
using EntitySetInspectorTest = SetScene<EditorProbe>;

TEST_F(EntitySetInspectorTest, TheIndexRowNamesTheChosenSetShowsItAndReportsNoChange)
{
    EntitySetToggler* toggler = add_toggler({"A", "B", "C"}, 0);
    toggler->m_current_set_idx = 2; // as a drag to 2 leaves it
    bool reported = true;
    const std::vector<std::string> rows = logged_rows([&] { reported = toggler->show_m_current_set_idx(); });
    // The name stands on the row of the field, after its value.
    EXPECT_TRUE(rows_in_order(rows, {"idx { 2 } C"}));
    EXPECT_FALSE(reported);
    // Set 2 is shown; the index already named it, so the shown set A is not the one hidden.
    EXPECT_EQ(active_sets(), "A-C");
}
} // namespace
