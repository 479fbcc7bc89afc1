/*
 * Turns a return to the hub into progress: arriving through a return point earns its bridge and
 * plays a camera sequence with the player frozen while the bridge is raised. on_logic_update works
 * as a state machine: it finds the cameras, records an arrival, steps run_sequence over many
 * updates, then intro_dialogue_step where it applies, and finish gives back the camera and the
 * player. Static flags keep the progress between hub visits, while member flags track the steps of
 * the current one.
 */
#include "game/components/hub_manager.h"

#include "engine/base/report.h"
#include "engine/components/camera.h"
#include "engine/components/model.h"
#include "engine/components/transform_animator.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"
#include "game/components/generate_dialogue.h"
#include "game/components/player.h"
#include "game/components/send_to_the_hub.h"
#include "game/gameplay/event_action.h"
#include "game/gameplay/render_request.h"

namespace
{
// The hold and the dialogue wait advance by a fixed step per frame, whatever the frame time.
constexpr float wait_step = 0.016f;
} // namespace

// The static flags outlive any one HUBManager, so starting over needs this explicit reset.
void HUBManager::reset_progress()
{
    s_bridge_1_earned = false;
    s_bridge_2_earned = false;
    s_dialogue_done = false;
    s_dialogue_first_time = true;
}

// A bridge without a Model still becomes solid and visible, and a null one is ignored, so callers
// need no check.
void HUBManager::raise_bridge(Object* bridge, bool at_once)
{
    if (bridge == nullptr)
        return;
    make_solid_and_visible(bridge);
    Model* model = bridge->get_component<Model>();
    if (model == nullptr)
        return;
    // The huge speed makes a bridge earned earlier appear raised instead of rising in view.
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

// The camera must not be null; on_logic_update ensures this by returning until all four cameras
// are found.
void HUBManager::hand_camera_to(Object* camera)
{
    Camera* component = camera->get_component<Camera>();
    if (component == nullptr)
    {
        report_warning("HUBManager: \"" + camera->m_name + "\" has no Camera; the play camera stays");
        return;
    }
    m_owner->m_scene->m_object_manager->m_camera_play = component;
}

void HUBManager::use_animator_of(Object* camera)
{
    m_animator = camera->get_component<TransformAnimator>();
    if (m_animator == nullptr)
    {
        report_warning("HUBManager: \"" + camera->m_name +
                       "\" has no TransformAnimator; its animation is skipped");
        return;
    }
    // Rewinding the time and the key indices together starts the clip at its first key, and
    // step_animator_to measures its fractions from there.
    m_animator->m_current_time = 0.0f;
    m_animator->m_key_pos_index = m_animator->m_key_sc_index = m_animator->m_key_rot_index = 0;
}

// Returns true once the clip has reached the given fraction of its length: with a maximum time of
// 4, a fraction of 0.5 is reached at 2. Without an animator it is true at once, so the sequence
// goes on instead of stalling.
bool HUBManager::step_animator_to(float fraction, bool& started)
{
    if (m_animator == nullptr)
        return true;
    // The first step starts the animation. Later ones: while the inspectors' "Edit" flag is set
    // no animator moves on its own during play, so the hub steps its camera animation itself;
    // otherwise the animator's own update does.
    if (!started || transform_animator_editing().m_edit)
        m_animator->animate();
    started = true;
    return m_animator->m_current_time >= fraction * m_animator->m_max_time;
}

void HUBManager::set_animator_paused(bool paused)
{
    if (m_animator != nullptr)
        m_animator->m_pause = paused;
}

// Unfreezing returns the player to the default state, not to the one held before the freeze.
void HUBManager::freeze_player(bool frozen)
{
    Player* player = m_owner->m_scene->m_player;
    if (player != nullptr)
        player->m_state = frozen ? &Player::state_frozen : player->m_default_state;
}

void HUBManager::finish()
{
    freeze_player(false);
    hand_camera_to(m_camera_play);
    m_finished = true;
}

// Plays the camera clip to its half, holds, then plays the rest. It returns false while this is
// under way and true in the update that ends it.
bool HUBManager::run_sequence()
{
    if (s_bridge_2_earned)
        make_solid_and_visible(m_blocking_rock_1);
    if (!m_camera_set_up)
    {
        Object* camera = m_camera_animated_1;
        // The second bridge's return uses its own camera, and an earned first bridge is put up at
        // once before the shot starts.
        if (m_second_returns == 1)
        {
            if (s_bridge_1_earned)
                raise_bridge(m_bridge_1, true);
            camera = m_camera_animated_2;
        }
        hand_camera_to(camera);
        use_animator_of(camera);
        m_camera_set_up = true;
    }
    // Each call unpauses the animator, and the half point and the hold pause it again below, so it
    // runs only while one of the two halves is playing.
    set_animator_paused(false);

    if (!m_half_reached)
    {
        if (step_animator_to(0.5f, m_animation_started))
        {
            set_animator_paused(true);
            m_half_reached = true;
        }
        m_hold_timer = 0.0f;
        return false;
    }

    if (m_hold_timer < m_hold_time)
    {
        if (s_bridge_1_earned)
            raise_bridge(m_bridge_1, false);
        if (s_bridge_2_earned)
            raise_bridge(m_bridge_2, false);
        set_animator_paused(true);
        // A hold time of 1.6 takes about 100 updates at 0.016 each.
        m_hold_timer += wait_step;
        return false;
    }

    if (!step_animator_to(1.0f, m_animation_started))
        return false;
    m_sequence_done = true;
    return true;
}

bool HUBManager::intro_dialogue_step()
{
    if (s_dialogue_done)
    {
        freeze_player(false);
        return true;
    }
    // The camera change and the rewind happen once; repeating them in each update would keep the
    // clip at its start.
    if (s_dialogue_first_time)
    {
        s_dialogue_first_time = false;
        hand_camera_to(m_camera_animated_3);
        use_animator_of(m_camera_animated_3);
    }
    if (!m_dialogue_half_reached)
    {
        if (step_animator_to(0.5f, m_dialogue_started))
        {
            set_animator_paused(true);
            m_dialogue_half_reached = true;
        }
        return false;
    }
    // The button fills the timer, so the wait below is over in this same update.
    if (pad_state(ControllerButton::a, PressType::triggered))
        m_dialogue_timer = m_dialogue_time;
    if (m_dialogue_time > m_dialogue_timer)
    {
        // The pages are queued again in each update of the wait, so they keep being drawn while it
        // lasts.
        if (const GenerateDialogue* dialogue = m_owner->get_component<GenerateDialogue>())
            render_queue.insert(render_queue.end(), dialogue->m_render_requests.begin(),
                                dialogue->m_render_requests.end());
        m_dialogue_timer += wait_step;
        return false;
    }
    set_animator_paused(false);
    if (!step_animator_to(1.0f, m_dialogue_started))
        return false;
    set_animator_paused(true);
    s_dialogue_done = true;
    return true;
}

void HUBManager::on_logic_update(const LogicUpdate&)
{
    const ObjectManager& objects = *m_owner->m_scene->m_object_manager;
    Object** cameras[4] = {&m_camera_play, &m_camera_animated_1, &m_camera_animated_2, &m_camera_animated_3};
    const char* names[4] = {"camera play", "camera animated 1", "camera animated 2", "camera animated 3"};
    bool all_found = true;
    for (int i = 0; i < 4; ++i)
    {
        // A camera missing now is looked up again in the next update, and nothing below runs until
        // all four exist.
        if (*cameras[i] == nullptr)
            *cameras[i] = objects.find_by_name(names[i]);
        all_found = all_found && *cameras[i] != nullptr;
    }
    if (!all_found)
        return;

    // The earned flag is tested first, so a return point whose m_arrived stays set is not counted
    // again.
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
    if (m_finished)
        return;

    if (!m_sequence_done)
    {
        freeze_player(true);
        if (!run_sequence())
            return;
        // With the dialogue already played the visit ends here; otherwise the next update goes on
        // to the choice below.
        if (s_dialogue_done)
        {
            set_animator_paused(true);
            finish();
        }
        return;
    }

    // The intro dialogue belongs to the first return. When it does not play (the first return
    // was the second bridge's), the play camera and the player are given back all the same, so
    // the hub never stays locked on the animated camera.
    if (m_second_returns == 0 && !s_bridge_2_earned)
    {
        if (intro_dialogue_step())
            finish();
    }
    else
        finish();
}
