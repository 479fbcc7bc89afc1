// StudioEvent: a saved reference to one event of a sound bank, with the values its
// game-controlled parameters start with. Only its data, JSON and copies are here;
// resolving the event and making instances come with the audio layer.
#pragma once

#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"
#include "engine/resources/audio_bank.h"
#include "engine/resources/resource.h"

#include <string>
#include <vector>

// The audio layer's description of one event (engine/audio/backend, with the audio subsystem).
class EventDescription;

// One game-controlled parameter of an event.
struct EventParameter
{
    std::string m_name;     // the editor label
    int m_index = 0;        // the parameter's index, used when setting the value
    float m_minimum = 0.0f; // the slider's range
    float m_maximum = 0.0f;
    float m_default_value = 0.0f; // restored by the "default" button
    int m_type = 0;               // the parameter type; 0 (game-controlled) for every entry the editor makes
    float m_value = 0.0f;         // set on every instance the event creates
};

class StudioEvent : public Serializable
{
public:
    // No bank, no description, no name, no parameters.
    StudioEvent() = default;
    // Copies count one more reference on the bank; a move copies too.
    StudioEvent(const StudioEvent& other) = default;
    StudioEvent& operator=(const StudioEvent& other) = default;
    ~StudioEvent() override = default;

    // {"m_bank": {"Resource Name"}, "m_name": path, "m_parameters": [{"Key": [name, default,
    //  index, minimum, maximum, type], "Value": value}, ...]}; no parameters leaves null.
    void to_json(Json::Value& value) const override;
    // "m_bank" as a resource reference, "m_name" when it is a scalar, "m_parameters" only when it
    // is an array: the list is rebuilt, one zeroed entry per element, filled from an element whose
    // "Key" is not null (each of its six elements when scalar, then "Value" when scalar). The
    // description is resolved once the audio layer exists; until then it stays null.
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return "StudioEvent"; }

    ResourceHandler<AudioBank> m_bank;
    EventDescription* m_description = nullptr; // resolved from m_bank and m_name; null when unresolved
    std::string m_name;                        // the event path; empty when no event is chosen
    std::vector<EventParameter> m_parameters;
};
SPELL_CLASS(StudioEvent)
