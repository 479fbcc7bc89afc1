#include "game/components/hub_manager.h"

#include "engine/components/model.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "game/components/send_to_the_hub.h"
#include "game/gameplay/event_action.h"

void HUBManager::reset_progress()
{
    s_bridge_1_earned = false;
    s_bridge_2_earned = false;
    s_dialogue_done = false;
    s_dialogue_first_time = true;
}

void HUBManager::raise_bridge(Object* bridge, bool at_once)
{
    if (bridge == nullptr)
        return;
    make_solid_and_visible(bridge);
    Model* model = bridge->get_component<Model>();
    if (model == nullptr)
        return;
    if (at_once && model->m_selected_animation < model->m_animations.size())
        model->m_animations[model->m_selected_animation].m_animation_speed = 2400000.0f;
    model->m_selected_animation = 0;
    model->m_animate = true;
    if (!model->m_animations.empty())
    {
        model->m_animations[0].m_loop = false;
        model->m_animations[0].m_finished = false;
    }
}

bool HUBManager::arrived_through(const Object* return_point)
{
    const SendToHUB* exit = return_point != nullptr ? return_point->get_component<SendToHUB>() : nullptr;
    return exit != nullptr && exit->m_arrived;
}

void HUBManager::show_earned_bridges()
{
    if (s_bridge_1_earned)
        raise_bridge(m_bridge_1, true);
    if (s_bridge_2_earned)
        raise_bridge(m_bridge_2, true);
}

void HUBManager::on_logic_update(const LogicUpdate&)
{
    const ObjectManager& objects = *m_owner->m_scene->m_object_manager;
    Object** cameras[4] = {&m_camera_play, &m_camera_animated_1, &m_camera_animated_2, &m_camera_animated_3};
    const char* names[4] = {"camera play", "camera animated 1", "camera animated 2", "camera animated 3"};
    bool all_found = true;
    for (int i = 0; i < 4; ++i)
    {
        if (*cameras[i] == nullptr)
            *cameras[i] = objects.find_by_name(names[i]);
        all_found = all_found && *cameras[i] != nullptr;
    }
    if (!all_found)
        return;

    if (!s_bridge_1_earned && arrived_through(m_return_point_1))
    {
        s_bridge_1_earned = true;
        m_arrived_this_visit = true;
    }
    else if (!s_bridge_2_earned && arrived_through(m_return_point_2))
    {
        m_second_returns += 1;
        s_bridge_2_earned = true;
        m_arrived_this_visit = true;
    }
    if (!m_arrived_this_visit)
    {
        show_earned_bridges();
        return;
    }
    if (m_sequence_done)
        return;

    // An arrival plays the hub's cinematic: the play camera handed to "camera animated 1" (or 2
    // after the second return), its TransformAnimator run to the middle, the bridges rising over
    // a 3 s hold, the rest of the animation and, on the first return, the intro dialogue, with
    // the player frozen meanwhile. That needs the animator's playback clock, which
    // TransformAnimator does not offer yet; until it does, the arrival keeps the play camera and
    // the player free and the earned bridges rise at once (with the rock of the second return),
    // so the hub stays playable.
    if (s_bridge_2_earned)
        make_solid_and_visible(m_blocking_rock_1);
    if (s_bridge_1_earned)
        raise_bridge(m_bridge_1, m_second_returns == 1);
    if (s_bridge_2_earned)
        raise_bridge(m_bridge_2, false);
    m_sequence_done = true;
}
