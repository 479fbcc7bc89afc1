// Components for the editor tests: FxTuning carries one member of each kind the inspector
// edits, registered for the inspector the way a generated class is; FxPlain shows nothing.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/editor/inspector_registration.h"
#include "engine/resources/dummy_resources.h"
#include "engine/utils/types.h"

#include <glm/vec4.hpp>

#include <string>
#include <vector>

class FxTuning : public Component
{
public:
    std::string type_name() const override { return get_type_name<FxTuning>(); }
    void subscribe_events() override {}
    void link_dependencies() override {}
    void relink() override {}
    bool show_in_editor() override;

    // A custom row: counts its calls and reports what the test asks.
    bool show_m_custom()
    {
        ++m_custom_calls;
        return m_custom_reports;
    }

    float m_time_between_jumps = 1.5f;
    unsigned m_count = 3;
    int m_custom = 0;
    std::string m_label = "tuning";
    Object* m_target = nullptr;
    std::vector<CollisionGroup> m_groups;
    ResourceHandler<TextureDummy> m_texture;
    glm::vec4 m_tint{0.5f, 0.25f, 0.75f, 1.0f};

    int m_custom_calls = 0;
    bool m_custom_reports = false;
};

class FxPlain : public Component
{
public:
    std::string type_name() const override { return get_type_name<FxPlain>(); }
    void subscribe_events() override {}
    void link_dependencies() override {}
    void relink() override {}
    bool show_in_editor() override;
};

SPELL_CLASS(FxTuning)
SPELL_CLASS(FxPlain)

// Removes the entry named m_victim from its object while its own section is drawn, as a
// removal that takes dependents with it does.
class FxPruner : public Component
{
public:
    std::string type_name() const override { return get_type_name<FxPruner>(); }
    void subscribe_events() override {}
    void link_dependencies() override {}
    void relink() override {}
    bool show_in_editor() override
    {
        m_owner->remove_component_by_name(m_victim);
        return false;
    }

    std::string m_victim;
};
SPELL_CLASS(FxPruner)

// Counts the draws of its section.
class FxDrawCounter : public Component
{
public:
    std::string type_name() const override { return get_type_name<FxDrawCounter>(); }
    void subscribe_events() override {}
    void link_dependencies() override {}
    void relink() override {}
    bool show_in_editor() override
    {
        ++s_drawn;
        return false;
    }

    // Outlives the components, so that a test can read it after a removal.
    static inline int s_drawn = 0;
};
SPELL_CLASS(FxDrawCounter)
