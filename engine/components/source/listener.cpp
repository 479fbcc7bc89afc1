/*
 * Passes the owner's world position and axes to FMOD's listener 0; the velocity is set to zero on
 * entering the scene and not updated here.
 */
#include "engine/components/listener.h"

#include "engine/audio/backend/audio.h"
#include "engine/core/object.h"

void Listener::enter_scene()
{
    m_attributes.velocity = glm::vec3(0.0f);
}

void Listener::update()
{
    m_attributes.forward = m_owner->get_world_z_axis();
    m_attributes.up = m_owner->get_world_y_axis();
    m_attributes.position = m_owner->get_world_position();
    fmod_check(audio_state().studio_system.set_listener_attributes(0, m_attributes));
}
