/*
 * Registers three components with the factory and gives tests a fresh scene, a hand-driven frame
 * and one shared log, which make_scene empties, so create the scene first.
 */
#include "core_fixtures.h"

#include "engine/reflection/factory_manager.h"

REGISTER_FACTORY(Component, FxBody)
REGISTER_FACTORY(Component, FxShape)
REGISTER_FACTORY(Component, FxRig)

std::vector<std::string>& hook_log()
{
    static std::vector<std::string> log;
    return log;
}

ScenePtr make_scene()
{
    hook_log().clear();
    return ScenePtr(new Scene);
}

void step_frame(Scene& scene)
{
    scene.m_object_manager->update();
    scene.m_object_manager->flush_events();
    scene.m_dispatcher->flush();
    // Runs last, so objects awaiting destruction still exist while events and the dispatcher are
    // flushed.
    scene.m_object_manager->destroy_pending();
}
