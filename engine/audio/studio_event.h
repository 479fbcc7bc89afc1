// StudioEvent: a saved reference to one event of a sound bank, with the values its
// game-controlled parameters start with. It resolves the event's description from its bank when
// it is read and when an event is chosen in the editor, and makes instances on demand; it keeps
// no instance of its own.
#pragma once

#include "engine/audio/backend/audio_layer.h"
#include "engine/reflection/serializable.h"
#include "engine/reflection/type_name.h"
#include "engine/resources/audio_bank.h"
#include "engine/resources/resource.h"

#include <string>
#include <vector>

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
    // "m_bank" as a resource reference (the bank is loaded on first use), "m_name" when it is a
    // scalar, "m_parameters" only when it is an array: the list is rebuilt, one zeroed entry per
    // element, filled from an element whose "Key" is not null (each of its six elements when
    // scalar, then "Value" when scalar). Then the description is resolved from the bank when
    // there are a bank and a name, and is null otherwise.
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return "StudioEvent"; }

    // A new instance of the event with every parameter set to its value, not started; the
    // caller owns it and ends it with release_event_instance or drop_event_instance. Without a
    // description the error "EventDescription was nullptr" is reported and the instance is null.
    audio::EventInstance create_instance() const;

    // The editor: a tree node "Music" with the bank picker ("bank"), then the event picker and
    // the parameters. Choosing another bank clears the event and its description. True when
    // anything changed.
    bool show_music();
    // The label "event" and the bank's event picker. Choosing an event resolves its description
    // and rebuilds the parameters from it: its game-controlled ones, each at its default value.
    bool show_event();
    // A tree node "parameters": per parameter a "default" button and a slider over its range.
    bool show_parameters();

    ResourceHandler<AudioBank> m_bank;
    audio::EventDescription m_description; // resolved from m_bank and m_name; null when unresolved
    std::string m_name;                    // the event path; empty when no event is chosen
    std::vector<EventParameter> m_parameters;

private:
    void read_parameters(const Json::Value& parameters);
};
SPELL_CLASS(StudioEvent)
