/*
 * Defines the global render_queue and dialogue_queue, and saves and loads a single request as
 * JSON. Both queues hold their requests by value, so the code that uses them shares one set of
 * contents for the whole program.
 */
#include "game/gameplay/render_request.h"

#include "engine/base/report.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/resource_reference.h"
#include "engine/serialization/json_properties.h"

std::vector<RenderRequest> render_queue;
std::vector<RenderRequest> dialogue_queue;

void RenderRequest::to_json(Json::Value& value) const
{
    WRITE_PROPERTIES(false, value, m_pos, m_sc, m_rot, m_color, m_texture, m_font_size, m_text, m_font,
                     m_font_c, m_is_dialogue);
}

void RenderRequest::from_json(const Json::Value& value)
{
    READ_PROPERTIES(false, value, m_pos, m_sc, m_rot, m_color, m_texture, m_font_size, m_text, m_font,
                    m_font_c, m_is_dialogue);
}

std::string RenderRequest::type_name() const
{
    return get_type_name<RenderRequest>();
}
