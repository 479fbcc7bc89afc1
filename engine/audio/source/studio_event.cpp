/*
 * Converts an event reference to and from JSON and turns it into instances. Reading takes the
 * bank, the name and the parameters, then looks the description up in the bank; create_instance()
 * later builds from that description and applies the stored parameter values.
 */
#include "engine/audio/studio_event.h"

#include "engine/audio/backend/audio.h"
#include "engine/resources/resource_reference.h"
#include "engine/serialization/json_access.h"
#include "engine/serialization/json_values.h"

#include <json/value.h>

namespace
{
// An element of "Key" or the "Value" read into a number or text only when it is a scalar.
template <class T>
void read_scalar(T& target, const Json::Value& json)
{
    // Any other kind of value leaves the target as it was, which for a new EventParameter is its
    // default.
    if (is_json_scalar(json))
        read_member(target, json);
}
} // namespace

void StudioEvent::to_json(Json::Value& value) const
{
    write_member(m_bank, json_member_to_write(value, "m_bank"));
    write_member(m_name, json_member_to_write(value, "m_name"));
    Json::Value& parameters = json_member_to_write(value, "m_parameters");
    // Clears what an earlier write left, or the entries would be appended to the old ones.
    parameters = Json::Value();
    for (const EventParameter& parameter : m_parameters)
    {
        Json::Value& element = parameters.append(Json::Value(Json::objectValue));
        Json::Value& key = element["Key"];
        // The positions in "Key" are the saved format and have to match read_parameters: the
        // default value stands before the index, unlike in the struct.
        write_member(parameter.m_name, key[0]);
        write_member(parameter.m_default_value, key[1]);
        write_member(parameter.m_index, key[2]);
        write_member(parameter.m_minimum, key[3]);
        write_member(parameter.m_maximum, key[4]);
        write_member(parameter.m_type, key[5]);
        write_member(parameter.m_value, element["Value"]);
    }
}

void StudioEvent::from_json(const Json::Value& value)
{
    if (!read_member(m_bank, json_member(value, "m_bank")))
        note_ignored_value("m_bank");
    const Json::Value& name = json_member(value, "m_name");
    // A missing name silently keeps the current one; only an array or object is noted as ignored.
    if (is_json_scalar(name))
        read_member(m_name, name);
    else if (!name.isNull())
        note_ignored_value("m_name");

    read_parameters(json_member(value, "m_parameters"));
    // Has to follow the reading of bank and name. Without either, an earlier description is
    // replaced by a null one.
    m_description = !m_name.empty() && m_bank ? m_bank->get_event(m_name) : audio::EventDescription();
}

void StudioEvent::read_parameters(const Json::Value& parameters)
{
    if (!parameters.isArray())
    {
        if (!parameters.isNull())
            note_ignored_value("m_parameters");
        return;
    }
    // Reached only for an array, so any other value leaves the existing list alone.
    m_parameters.clear();
    for (Json::ArrayIndex i = 0; i < parameters.size(); ++i)
    {
        EventParameter& parameter = m_parameters.emplace_back();
        const Json::Value& element = parameters[i];
        const Json::Value& key = json_member(element, "Key");
        // The entry was already added, so an element without a key still takes a place in the
        // list, with default values.
        if (key.isNull())
            continue;
        read_scalar(parameter.m_name, json_element(key, 0));
        read_scalar(parameter.m_default_value, json_element(key, 1));
        read_scalar(parameter.m_index, json_element(key, 2));
        read_scalar(parameter.m_minimum, json_element(key, 3));
        read_scalar(parameter.m_maximum, json_element(key, 4));
        read_scalar(parameter.m_type, json_element(key, 5));
        read_scalar(parameter.m_value, json_member(element, "Value"));
    }
}

audio::EventInstance StudioEvent::create_instance() const
{
    const audio::EventInstance instance = create_event_instance(m_description);
    // The refusal is reported once; a null instance takes no values.
    if (!instance)
        return instance;
    for (const EventParameter& parameter : m_parameters)
        set_event_parameter(instance, parameter.m_index, parameter.m_value);
    return instance;
}
