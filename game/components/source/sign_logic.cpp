#include "game/components/sign_logic.h"

#include "engine/components/model.h"
#include "engine/core/scene.h"
#include "game/components/player.h"

namespace
{
// Whether other is the owner of the scene's player.
bool is_scene_player(const Scene* scene, const Object* other)
{
    return scene != nullptr && scene->m_player != nullptr && other != nullptr &&
           scene->m_player->m_owner == other;
}

// Plays the selected animation at speed (negative: backwards) from where it stands.
void play_selected_at(Model& model, float speed)
{
    if (model.m_selected_animation >= model.m_animations.size())
        return;
    Animation& animation = model.m_animations[model.m_selected_animation];
    animation.m_animation_speed = speed;
    animation.m_paused = false;
}
} // namespace

void SignLogic::initialize()
{
    m_model = m_owner->get_component<Model>();
}

void SignLogic::enter_scene()
{
    if (m_model == nullptr)
        m_model = m_owner->get_component<Model>();
    // A sign without a model or without animations has nothing to unfold.
    if (m_model == nullptr || m_model->m_animations.empty())
        return;
    m_model->play_animation(0, true);
    m_model->m_animations[m_model->m_selected_animation].m_paused = true;
    m_model->m_animations[0].m_time = 0.0f;
}

void SignLogic::on_collision_started(const OnCollisionStarted& event)
{
    if (!is_scene_player(m_owner->m_scene, event.m_other))
        return;
    if (m_model == nullptr)
        m_model = m_owner->get_component<Model>();
    if (m_model != nullptr)
        play_selected_at(*m_model, m_animation_speed * 24.0f);
}

void SignLogic::on_collision_ended(const OnCollisionEnded& event)
{
    if (!is_scene_player(m_owner->m_scene, event.m_other))
        return;
    if (m_model == nullptr)
        m_model = m_owner->get_component<Model>();
    if (m_model != nullptr)
        play_selected_at(*m_model, -m_animation_speed * 24.0f);
}
