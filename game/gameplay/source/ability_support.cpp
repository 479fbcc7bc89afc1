#include "game/gameplay/ability_support.h"

#include "engine/components/camera.h"
#include "engine/components/model.h"
#include "engine/core/object.h"
#include "engine/core/object_manager.h"
#include "engine/core/scene.h"
#include "engine/editor/editor.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>

namespace
{
Animation* animation_at(Model* model, unsigned int index)
{
    if (model == nullptr || index >= model->m_animations.size())
        return nullptr;
    return &model->m_animations[index];
}

// The last frame a backwards animation starts from: the mesh's frame count of that animation
// minus 2, or 0 when the mesh has no such animation.
float backwards_start(const Model& model, unsigned int index)
{
    const Mesh* mesh = model.m_mesh.get();
    if (mesh == nullptr || index >= mesh->m_animations.size())
        return 0.0f;
    return static_cast<float>(mesh->m_animations[index].m_frame_count - 2);
}
} // namespace

void play_model_animation(Model* model, unsigned int index, bool restart)
{
    Animation* animation = animation_at(model, index);
    if (animation == nullptr)
        return;
    model->m_selected_animation = index;
    model->m_animate = true;
    animation->m_loop = false;
    animation->m_finished = false;
    if (restart)
        animation->m_time = animation->m_animation_speed < 0.0f ? backwards_start(*model, index) : 0.0f;
}

void loop_model_animation(Model* model, unsigned int index, bool restart)
{
    Animation* animation = animation_at(model, index);
    if (animation == nullptr)
        return;
    model->m_selected_animation = index;
    model->m_animate = true;
    animation->m_loop = true;
    animation->m_paused = false;
    animation->m_finished = false;
    if (restart)
        animation->m_time = 0.0f;
}

bool model_animation_finished(const Model* model, unsigned int index)
{
    return model != nullptr && index < model->m_animations.size() && model->m_animations[index].m_finished;
}

void play_effect_sound(const ResourceHandler<Sound>& sound)
{
    if (sound)
        sound->play(0);
}

glm::vec3 viewing_forward(const Scene& scene)
{
    const ObjectManager& objects = *scene.m_object_manager;
    const Camera* camera = in_play_mode() ? objects.m_camera_play : objects.m_camera_editor;
    if (camera == nullptr || camera->m_owner == nullptr)
        return {0.0f, 0.0f, 1.0f};
    return camera->m_owner->get_world_z_axis();
}

glm::vec3 turned_about_y(const glm::vec3& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c + v.z * s, v.y, v.z * c - v.x * s};
}

glm::vec3 turned_by_camera_yaw(const Scene& scene, const glm::vec3& v)
{
    const glm::vec3 forward = viewing_forward(scene);
    return turned_about_y(v, std::atan2(forward.x, forward.z));
}

glm::vec3 stick_direction(const Scene& scene, const glm::vec2& stick)
{
    return turned_by_camera_yaw(scene, glm::normalize(glm::vec3(stick.x, 0.0f, -stick.y)));
}

void turn_forward_onto(Object& object, const glm::vec3& direction)
{
    object.rotate(glm::rotation(object.get_world_z_axis(), direction));
}

PushPool& pushes_of(Object& object)
{
    return object.m_scene->m_push_pool;
}
