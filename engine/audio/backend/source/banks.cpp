// Banks and events: reading a bank file, freeing a bank, and the Bank and EventDescription handles.
#include "engine/audio/backend/audio_state.h"

#include "engine/base/report.h"
#include "engine/utils/json_io.h"

#include <json/value.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace audio
{
namespace
{
// Turns a JSON bank file into event descriptions and loaded sounds, takes a bank apart again, and
// answers queries made through bank and event handles. Reading goes from the whole file text to a
// JSON tree, then event by event through parameters and layers; a fault in the overall shape fails
// the read, while a fault inside an entry gives a warning and a fallback or leaves that entry out.
// Banks, descriptions and instances live in one shared registry under numeric ids, and the handle
// methods look their id up there on each call, so a handle to something freed finds nothing.
// Freeing must go through instances first, then descriptions and sounds, then the bank itself,
// because each step still needs what the later ones remove.
class BankReader
{
public:
    BankReader(const std::string& path, System core)
        : m_path(path), m_core(core), m_where("Bank file " + path)
    {
    }

    // The bank's events, or a failure with its warning already given.
    Result read(BankState& bank, std::vector<DescriptionState>& events)
    {
        std::ifstream file(m_path, std::ios::binary);
        if (!file)
            return Result::file_not_found;
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        Json::Value root;
        std::string errors;
        if (!parse_json_quietly(text, root, errors))
        {
            report_warning(m_where + " is not a bank: " + parse_error(errors));
            return Result::file_bad;
        }
        if (!root.isObject())
        {
            report_warning(m_where + " is not a bank: it does not hold a JSON object");
            return Result::file_bad;
        }
        // A missing "events" member reads as null, which is accepted: the loop below does not run
        // and the bank loads with no events.
        const Json::Value& list = root["events"];
        if (!list.isNull() && !list.isArray())
        {
            report_warning(m_where + " is not a bank: \"events\" is not a list");
            return Result::file_bad;
        }
        // From here on the result is ok whatever the entries hold. The failing returns all lie
        // above, so a failed read has added nothing to bank or events.
        for (Json::ArrayIndex i = 0; list.isArray() && i < list.size(); ++i)
        {
            // Reset on each pass, so that a warning about an entry without a path does not carry
            // the name of the event before it.
            m_where = "Bank file " + m_path;
            const Json::Value& entry = list[i];
            // Looking up a member by name is valid only on an object or null, so an entry such as
            // 5 or "x" is given the shared null value and fails the string test below.
            const Json::Value& path = entry.isObject() ? entry["path"] : Json::Value::nullSingleton();
            if (!path.isString() || path.asString().empty())
            {
                warn("event " + std::to_string(i) + " has no \"path\" text and is left out");
                continue;
            }
            m_where += ", event " + path.asString();
            // The reference stays valid for the rest of the pass because nothing below adds to
            // events. Growing that vector while event is in use would leave it dangling.
            DescriptionState& event = events.emplace_back();
            event.path = path.asString();
            event.spatial = flag(entry, "3d", false);
            event.fade_out = number(entry, "fade_out", 0.0f);
            if (event.fade_out < 0.0f)
            {
                warn("\"fade_out\" is negative; 0 is used");
                event.fade_out = 0.0f;
            }
            // Parameters come before layers: a layer's "volume_by" is resolved by searching the
            // parameters already stored in the event.
            read_parameters(entry, event);
            read_layers(entry, event, bank);
        }
        return Result::ok;
    }

private:
    // The parser's report on one line: "Line 1, Column 13: Syntax error: ..." (its first error).
    static std::string parse_error(const std::string& text)
    {
        std::string line;
        std::istringstream lines(text);
        for (std::string part; std::getline(lines, part);)
        {
            // Strips the indent and the "* " marker that the parser puts before its lines. Lines
            // made only of these are skipped.
            const size_t start = part.find_first_not_of(" *");
            if (start == std::string::npos)
                continue;
            // The first "Line " is let through because line is still empty then; the second one
            // marks the start of another error and ends the loop.
            if (part.compare(start, 5, "Line ") == 0 && !line.empty())
                break; // the next error
            line += (line.empty() ? "" : ": ") + part.substr(start);
        }
        return line.empty() ? "it is not JSON" : line;
    }

    void warn(const std::string& what) const { report_warning(m_where + ": " + what); }

    static std::string number_text(float value)
    {
        std::ostringstream text;
        text << value;
        return text.str();
    }

    // Reads an optional number. A missing or null member gives the fallback silently; a value of
    // the wrong kind gives it with a warning. Range checks are left to the caller.
    float number(const Json::Value& object, const char* key, float fallback) const
    {
        const Json::Value& value = object[key];
        if (value.isNull())
            return fallback;
        // A number past the float range (1e300) would become infinite: refused as well.
        if (!value.isNumeric() || !std::isfinite(static_cast<float>(value.asDouble())))
        {
            warn(std::string("\"") + key + "\" is not a number; " + number_text(fallback) + " is used");
            return fallback;
        }
        return static_cast<float>(value.asDouble());
    }

    bool flag(const Json::Value& object, const char* key, bool fallback) const
    {
        const Json::Value& value = object[key];
        if (value.isNull())
            return fallback;
        if (!value.isBool())
        {
            warn(std::string("\"") + key + "\" is not true or false; " + (fallback ? "true" : "false") +
                 " is used");
            return fallback;
        }
        return value.asBool();
    }

    // A list member: its elements that are objects; anything else is warned about and skipped.
    std::vector<const Json::Value*> objects(const Json::Value& object, const char* key) const
    {
        // The pointers lead into the parsed tree, not to copies, so they may be used only while
        // the root value in read() is alive and unchanged.
        std::vector<const Json::Value*> found;
        const Json::Value& list = object[key];
        if (list.isNull())
            return found;
        if (!list.isArray())
        {
            warn(std::string("\"") + key + "\" is not a list and is left out");
            return found;
        }
        for (Json::ArrayIndex i = 0; i < list.size(); ++i)
        {
            if (list[i].isObject())
                found.push_back(&list[i]);
            else
                warn(std::string("\"") + key + "\" element " + std::to_string(i) +
                     " is not an object and is left out");
        }
        return found;
    }

    void read_parameters(const Json::Value& entry, DescriptionState& event) const
    {
        for (const Json::Value* item : objects(entry, "parameters"))
        {
            const Json::Value& name = (*item)["name"];
            if (!name.isString() || name.asString().empty())
            {
                warn("a parameter without a \"name\" text is left out");
                continue;
            }
            ParameterDescription parameter;
            parameter.name = name.asString();
            // The index counts accepted parameters, not positions in the file. With A, a nameless
            // entry and B, B gets index 1, so the index always matches the place in
            // event.parameters.
            parameter.index = static_cast<int>(event.parameters.size());
            parameter.minimum = number(*item, "minimum", 0.0f);
            parameter.maximum = number(*item, "maximum", 1.0f);
            // Also catches a range given only in part: "minimum" 2 without a "maximum" compares
            // the fallback 1 with 2, and both ends become 2. This must stay ahead of the clamp
            // below, as std::clamp is undefined when its upper bound is under its lower one.
            if (parameter.maximum < parameter.minimum)
            {
                warn("parameter " + parameter.name +
                     " has its maximum below its minimum; the maximum becomes " +
                     number_text(parameter.minimum));
                parameter.maximum = parameter.minimum;
            }
            // Without a "default" the parameter starts at its minimum, after any correction of the
            // range.
            const float fallback = parameter.minimum;
            parameter.default_value = number(*item, "default", fallback);
            // For a range of 0 to 1, a default of 3 is held at 1 and one of -2 at 0; the
            // comparison that follows warns only if the value moved.
            const float held = std::clamp(parameter.default_value, parameter.minimum, parameter.maximum);
            if (held != parameter.default_value)
            {
                warn("parameter " + parameter.name + " has its default outside its range; " +
                     number_text(held) + " is used");
                parameter.default_value = held;
            }
            const float type = number(*item, "type", 0.0f);
            // A float past the int range has no int to become (its conversion is undefined).
            if (!(type >= -2147483648.0f && type < 2147483648.0f))
            {
                warn("parameter " + parameter.name + " has a \"type\" out of range; 0 is used");
                parameter.type = 0;
            }
            else
            {
                // The cast drops the fraction, so 2.7 becomes 2; converting back and comparing 2
                // with 2.7 reveals the loss.
                parameter.type = static_cast<int>(type);
                if (static_cast<float>(parameter.type) != type)
                    warn("parameter " + parameter.name + " has a \"type\" that is not a whole number; " +
                         std::to_string(parameter.type) + " is used");
            }
            event.parameters.push_back(parameter);
        }
    }

    // Gives the index of the first parameter with this name, or -1. If a name occurs twice, the
    // later parameter cannot be reached by a volume curve.
    int parameter_named(const DescriptionState& event, const std::string& name) const
    {
        for (const ParameterDescription& parameter : event.parameters)
            if (parameter.name == name)
                return parameter.index;
        return -1;
    }

    void read_layers(const Json::Value& entry, DescriptionState& event, BankState& bank) const
    {
        for (const Json::Value* item : objects(entry, "layers"))
        {
            const Json::Value& file = (*item)["sound"];
            if (!file.isString() || file.asString().empty())
            {
                warn("a layer without a \"sound\" file name is left out");
                continue;
            }
            LayerData layer;
            // A layer is built up in full before it is stored, and none of the faults below drops
            // it; only a missing "sound" name does.
            layer.loop = flag(*item, "loop", false);
            layer.volume = number(*item, "volume", 1.0f);
            if (layer.volume < 0.0f)
            {
                warn("layer " + file.asString() + " has a negative volume; 1 is used");
                layer.volume = 1.0f;
            }
            read_volume_curve(*item, event, layer, file.asString());

            // Sound names are relative to the folder of the bank file, not to the working
            // directory. For "data/banks/a.json" and "../sounds/b.wav" the path becomes
            // "data/sounds/b.wav". An absolute name replaces the folder altogether.
            const std::string path =
                (std::filesystem::path(m_path).parent_path() / file.asString()).lexically_normal().string();
            Sound sound;
            const Result result = m_core.create_sound(path, mode_default, &sound);
            if (result == Result::ok)
            {
                // The id is kept twice: in the layer that uses the sound, and in the bank, whose
                // list is what free_bank walks to release it.
                layer.sound = sound.id();
                bank.sounds.push_back(sound.id());
            }
            else
                warn("sound file " + path + " cannot be read (code " +
                     std::to_string(static_cast<int>(result)) + "); the layer is silent");
            // A layer whose sound failed is stored too, so the remaining layers keep their order
            // and the event still loads.
            event.layers.push_back(layer);
        }
    }

    // Ties a layer's volume to one of the event's parameters. The layer's fields stay untouched if
    // there is no curve or if its parameter is unknown.
    void read_volume_curve(const Json::Value& item, const DescriptionState& event, LayerData& layer,
                           const std::string& file) const
    {
        const Json::Value& curve = item["volume_by"];
        if (curve.isNull())
            return;
        const Json::Value& name = curve.isObject() ? curve["parameter"] : Json::Value::nullSingleton();
        const int index = name.isString() ? parameter_named(event, name.asString()) : -1;
        if (index < 0)
        {
            warn("layer " + file + " has a \"volume_by\" without a parameter of the event; it is left out");
            return;
        }
        layer.volume_parameter = index;
        // Negative ends are raised to 0 without a warning, so -0.5 becomes 0. An end that is not
        // given is 1.
        layer.at_minimum = std::max(0.0f, number(curve, "at_minimum", 1.0f));
        layer.at_maximum = std::max(0.0f, number(curve, "at_maximum", 1.0f));
    }

    std::string m_path;
    System m_core;
    mutable std::string m_where;
};
} // namespace

// Fills bank.sounds and events only. It sets neither bank.events nor the bank id of a description,
// both of which free_bank depends on.
Result read_bank(const std::string& path, System core, BankState& bank, std::vector<DescriptionState>& events)
{
    return BankReader(path, core).read(bank, events);
}

// Removes a bank with everything that hangs on it. An unknown id is ignored, so a caller that must
// report one has to check first, as Bank::unload does.
void free_bank(uint64_t id)
{
    Registry& all = registry();
    BankState* bank = find_in(all.banks, id);
    if (bank == nullptr)
        return;
    for (auto it = all.instances.begin(); it != all.instances.end();)
    {
        // An instance knows only its description, so its bank is found through that. This is why
        // descriptions may be erased only after this loop.
        const DescriptionState* event = find_in(all.descriptions, it->second.description);
        if (event == nullptr || event->bank != id)
        {
            ++it;
            continue;
        }
        // Stopped while its state still exists and before the bank's sounds are released. Released
        // instances that are still registered are stopped as well.
        stop_instance(it->second);
        // Erasing makes the current iterator invalid; the returned one already points to the next
        // instance, so only kept entries are stepped over by hand.
        it = all.instances.erase(it);
    }
    for (uint64_t event : bank->events)
        all.descriptions.erase(event);
    for (uint64_t sound : bank->sounds)
        Sound(sound).release();
    // Last, because bank points into this map and its lists are read by the two loops above.
    all.banks.erase(id);
}

// ---------------------------------------------------------------------------------------------
// Bank

Result Bank::get_event_count(int* count) const
{
    return read_state(find_in(registry().banks, m_id), count,
                      [](const BankState& self) { return static_cast<int>(self.events.size()); });
}

// Copies up to capacity event handles, in the bank's order, and sets count to the number written,
// not the number there are: 5 events with room for 3 give 3. A null list is accepted with capacity
// 0, which gives a count of 0.
Result Bank::get_event_list(EventDescription* list, int capacity, int* count) const
{
    if ((list == nullptr && capacity > 0) || count == nullptr || capacity < 0)
        return Result::invalid_param;
    *count = 0;
    const BankState* self = find_in(registry().banks, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    for (uint64_t event : self->events)
    {
        // Tested before the write, so a capacity of 0 never touches list.
        if (*count == capacity)
            break;
        list[(*count)++] = EventDescription(event);
    }
    return Result::ok;
}

Result Bank::get_path(std::string* path) const
{
    return read_state(find_in(registry().banks, m_id), path, [](const BankState& self) { return self.path; });
}

Result Bank::unload() const
{
    // free_bank gives no result, so a stale handle has to be detected here.
    if (find_in(registry().banks, m_id) == nullptr)
        return Result::invalid_handle;
    free_bank(m_id);
    return Result::ok;
}

// ---------------------------------------------------------------------------------------------
// EventDescription

Result EventDescription::get_path(std::string* path) const
{
    return read_state(find_in(registry().descriptions, m_id), path,
                      [](const DescriptionState& self) { return self.path; });
}

Result EventDescription::get_parameter_count(int* count) const
{
    return read_state(find_in(registry().descriptions, m_id), count,
                      [](const DescriptionState& self) { return static_cast<int>(self.parameters.size()); });
}

Result EventDescription::get_parameter_by_index(int index, ParameterDescription* parameter) const
{
    if (parameter == nullptr)
        return Result::invalid_param;
    const DescriptionState* self = find_in(registry().descriptions, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    // Valid indexes run from 0 to size - 1. The sign is tested first because the cast would turn a
    // negative index into a huge unsigned number.
    if (index < 0 || static_cast<size_t>(index) >= self->parameters.size())
        return Result::invalid_param;
    *parameter = self->parameters[static_cast<size_t>(index)];
    return Result::ok;
}

Result EventDescription::is_3d(bool* spatial) const
{
    return read_state(find_in(registry().descriptions, m_id), spatial,
                      [](const DescriptionState& self) { return self.spatial; });
}

// Registers a new instance with default values and hands out its id; nothing is played here. The
// output is reset before the lookup, so a stale description leaves the caller with a default
// handle, not an old one.
Result EventDescription::create_instance(EventInstance* instance) const
{
    if (instance == nullptr)
        return Result::invalid_param;
    *instance = EventInstance();
    const DescriptionState* self = find_in(registry().descriptions, m_id);
    if (self == nullptr)
        return Result::invalid_handle;
    InstanceState state;
    state.studio = self->studio;
    state.description = m_id;
    // Pushed in parameter order, so values[i] belongs to the parameter whose index is i.
    for (const ParameterDescription& parameter : self->parameters)
        state.values.push_back(parameter.default_value);
    // One slot for each layer, in the same order, all starting at 0.
    state.channels.assign(self->layers.size(), 0);
    // The starting orientation looks along +z with +y up: two unit vectors at right angles, not
    // zero vectors without a direction.
    state.attributes.forward = glm::vec3(0.0f, 0.0f, 1.0f);
    state.attributes.up = glm::vec3(0.0f, 1.0f, 0.0f);
    // The counter only moves forward here, so an id handed out earlier is not given to a new
    // instance.
    const uint64_t id = registry().next_id++;
    registry().instances.emplace(id, std::move(state));
    *instance = EventInstance(id);
    return Result::ok;
}

// Counts by scanning all registered instances. Those already released are left out even while they
// are still in the registry.
Result EventDescription::get_instance_count(int* count) const
{
    if (count == nullptr)
        return Result::invalid_param;
    if (find_in(registry().descriptions, m_id) == nullptr)
        return Result::invalid_handle;
    *count = count_states(registry().instances, [this](const auto& instance)
                          { return instance.description == m_id && !instance.released; });
    return Result::ok;
}
} // namespace audio
