// Animation: the playback state of one skeletal animation of a model, one entry per
// animation of the model's mesh. Only its data, JSON and copies are here; playback is in
// engine/graphics/skeletal_playback.h.
#pragma once

#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"
#include "engine/serialization/json_access.h"
#include "engine/serialization/json_values.h"

#include <json/value.h>

#include <string>

struct Animation : public Serializable
{
    // {"m_loop": boolean, "m_animation_speed": real}; the other members are not saved.
    void to_json(Json::Value& value) const override
    {
        write_member(m_loop, json_member_to_write(value, "m_loop"));
        write_member(m_animation_speed, json_member_to_write(value, "m_animation_speed"));
    }
    // Each key is read only when it holds a scalar; otherwise the member keeps its value.
    void from_json(const Json::Value& value) override
    {
        if (!read_member(m_loop, json_member(value, "m_loop")))
            note_ignored_value("m_loop");
        if (!read_member(m_animation_speed, json_member(value, "m_animation_speed")))
            note_ignored_value("m_animation_speed");
    }
    std::string type_name() const override { return "Animation"; }

    bool m_loop = false;             // wrap at the end instead of stopping
    bool m_paused = false;           // the time does not advance
    bool m_finished = false;         // a one-shot animation reached its end
    float m_animation_speed = 24.0f; // frames per second; negative plays backwards
    float m_time = 0.0f;             // position in frames
};
SPELL_STRUCT(Animation)
