// Fixture for the object, component, event and scene tests: a scene, the scene's part of one
// frame, and small component classes that log their hooks ("FxBody.enter").
//
// Dependencies mirror the engine's shape: FxShape and FxWheel require FxBody, FxRig requires
// FxEye and then FxShape (so adding FxRig adds FxEye, FxBody, FxShape, FxRig in that order).
#pragma once

#include "engine/core/component.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/editor/editor.h"

#include <memory>
#include <string>
#include <vector>

// Every hook call of a fixture component, "Class.hook", in call order.
std::vector<std::string>& hook_log();

using ScenePtr = std::unique_ptr<Scene, ZelkDeleter>;
ScenePtr make_scene();
// The scene's steps of one frame, in frame order: update, flush of the queued objects, flush
// of the scene's dispatcher, deferred destruction.
void step_frame(Scene& scene);

// Logs every lifecycle hook under its class's type name.
class LoggedComponent : public Component
{
public:
    void initialize() override { log("initialize"); }
    void enter_scene() override { log("enter"); }
    void leave_scene() override { log("leave"); }
    void start() override { log("start"); }
    void end() override { log("end"); }
    void subscribe_events() override { log("subscribe"); }
    bool show_in_editor() override { return false; }

protected:
    void log(const std::string& hook) const { hook_log().push_back(type_name() + "." + hook); }
};

// The operations every class has in the same form.
#define FIXTURE_COMPONENT(Class)                                                                             \
    std::string type_name() const override                                                                   \
    {                                                                                                        \
        return get_type_name<Class>();                                                                       \
    }                                                                                                        \
    void link_dependencies() override                                                                        \
    {                                                                                                        \
        link_class_dependencies(*this);                                                                      \
    }                                                                                                        \
    void relink() override                                                                                   \
    {                                                                                                        \
        link_dependencies();                                                                                 \
    }

// Connected to LogicUpdate.
class FxBody : public LoggedComponent
{
public:
    FIXTURE_COMPONENT(FxBody)
    void subscribe_events() override
    {
        LoggedComponent::subscribe_events();
        connect(&FxBody::on_update);
    }
    void on_update(const LogicUpdate&) { log("update"); }
};

class FxShape : public LoggedComponent, public Dependency<FxBody>
{
public:
    FIXTURE_COMPONENT(FxShape)
};

class FxWheel : public LoggedComponent, public Dependency<FxBody>
{
public:
    FIXTURE_COMPONENT(FxWheel)
};

class FxEye : public LoggedComponent
{
public:
    FIXTURE_COMPONENT(FxEye)
};

class FxRig : public LoggedComponent, public Dependency<FxEye, FxShape>
{
public:
    FIXTURE_COMPONENT(FxRig)
};

// Connected to LogicUpdateAlways and LogicUpdate; counts both.
class FxTicker : public LoggedComponent
{
public:
    FIXTURE_COMPONENT(FxTicker)
    void subscribe_events() override
    {
        connect(&FxTicker::on_always);
        connect(&FxTicker::on_update);
    }
    void on_always(const LogicUpdateAlways&)
    {
        ++m_always;
        log("always");
    }
    void on_update(const LogicUpdate&)
    {
        ++m_updates;
        log("update");
    }

    int m_always = 0;
    int m_updates = 0;
};

// Removes itself from its object on LogicUpdate, then keeps writing its own members.
class FxSelfRemover : public LoggedComponent
{
public:
    FIXTURE_COMPONENT(FxSelfRemover)
    void subscribe_events() override { connect(&FxSelfRemover::on_update); }
    void on_update(const LogicUpdate&)
    {
        m_owner->remove_component<FxSelfRemover>();
        ++m_updates_after_removal;
    }

    int m_updates_after_removal = 0;
};

// Destroys m_target (and, when set, creates and destroys one more object) when it leaves the scene.
class FxDestroyer : public LoggedComponent
{
public:
    FIXTURE_COMPONENT(FxDestroyer)
    void leave_scene() override
    {
        LoggedComponent::leave_scene();
        if (m_target != nullptr)
            m_target->destroy();
        if (m_spawn_and_destroy)
            m_owner->m_scene->m_object_manager->create_object()->destroy();
    }

    Object* m_target = nullptr;
    bool m_spawn_and_destroy = false;
};

SPELL_CLASS(FxBody)
SPELL_CLASS(FxShape)
SPELL_CLASS(FxWheel)
SPELL_CLASS(FxEye)
SPELL_CLASS(FxRig)
SPELL_CLASS(FxTicker)
SPELL_CLASS(FxSelfRemover)
SPELL_CLASS(FxDestroyer)
