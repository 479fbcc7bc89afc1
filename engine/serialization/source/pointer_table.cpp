#include "engine/serialization/pointer_table.h"

#include "engine/core/report.h"
#include "engine/pools/pool_registry.h"
#include "engine/reflection/factory_manager.h"
#include "engine/serialization/json_access.h"

#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace
{
// Notes beyond this many are counted, not listed, in the report that ends a read.
constexpr std::size_t listed_notes_limit = 8;

const void* whole_object(const Serializable* object)
{
    return dynamic_cast<const void*>(object);
}
} // namespace

struct PointerTableScope::State
{
    // Writing: identity to the pointee's tagged value; ordered, so the table comes out in
    // ascending identity and an entry stays in place while further entries are added.
    // Outside any document nothing is entered: nobody would write the table out.
    bool m_in_document = false;
    std::map<std::uint64_t, Json::Value> m_saved;
    int m_write_depth = 0;
    bool m_depth_reported = false;

    // Reading: identity to its entry in the document being read (which outlives the read), and to
    // the object made for it.
    bool m_reading = false;
    std::unordered_map<std::uint64_t, const Json::Value*> m_entries;
    std::unordered_map<std::uint64_t, Serializable*> m_restored;
    std::vector<Serializable*> m_made;
    std::unordered_set<const void*> m_made_set;
    std::unordered_set<const void*> m_claimed;
    int m_read_depth = 0;
    std::vector<std::string> m_notes;
    std::size_t m_note_count = 0;
};

namespace
{
using State = PointerTableScope::State;

// The table of the innermost document; outside any document, the process-wide one (never
// destroyed, so writers may use it at any point of static destruction).
State*& current_slot()
{
    static State* current = new State;
    return current;
}
State& current()
{
    return *current_slot();
}

void note(std::string text)
{
    State& state = current();
    if (!state.m_reading)
        return;
    if (state.m_notes.size() < listed_notes_limit)
        state.m_notes.push_back(std::move(text));
    ++state.m_note_count;
}

std::string described(const Serializable* object, std::uint64_t identity)
{
    return "identity " + std::to_string(identity) + " (a \"" + object->type_name() + "\")";
}

// The "ID" of a table entry as a string; empty when it is absent or not a scalar.
std::string entry_type_name(const Json::Value& entry)
{
    const Json::Value& id = json_member(entry, "ID");
    return is_json_scalar(id) ? id.asString() : std::string();
}

struct DepthGuard
{
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    int& m_depth;
};
} // namespace

PointerReadError::PointerReadError(std::string detail)
    : std::runtime_error("Error during pointer deserialization"), m_detail(std::move(detail))
{
}

// ---- Tagged values ---------------------------------------------------------------------------

void write_tagged(const Serializable& object, Json::Value& json)
{
    object.to_json(json_member_to_write(json, "Value"));
    json_member_to_write(json, "ID") = object.type_name();
}

void read_tagged(Serializable& object, const Json::Value& json)
{
    object.from_json(json_member(json, "Value"));
}

// ---- Ownership and notes --------------------------------------------------------------------------

bool claim_pointee(const Serializable* object)
{
    State& state = current();
    const void* whole = whole_object(object);
    if (state.m_made_set.count(whole) == 0)
        return true;
    return state.m_claimed.insert(whole).second;
}

void unclaim_pointee(const Serializable* object)
{
    current().m_claimed.erase(whole_object(object));
}

const std::vector<Serializable*>& pointees_made_by_read()
{
    return current().m_made;
}

bool pointee_claimed(const Serializable* object)
{
    return current().m_claimed.count(whole_object(object)) != 0;
}

void note_ignored_value(const std::string& key)
{
    note("the value under \"" + key + "\"");
}

void note_read_problem(std::string text)
{
    note(std::move(text));
}

namespace pointer_table_detail
{
Json::Value* open_entry(std::uint64_t identity, bool& too_deep)
{
    State& state = current();
    if (!state.m_in_document)
        return nullptr;
    const auto [entry, inserted] = state.m_saved.try_emplace(identity);
    if (!inserted)
        return nullptr;
    if (state.m_write_depth >= pointer_depth_limit)
    {
        state.m_saved.erase(entry);
        too_deep = true;
        if (!state.m_depth_reported)
        {
            state.m_depth_reported = true;
            report_error("A chain of references is deeper than " + std::to_string(pointer_depth_limit) +
                         " objects; the references beyond it are written as null");
        }
        return nullptr;
    }
    ++state.m_write_depth;
    return &entry->second;
}

void close_entry()
{
    --current().m_write_depth;
}

Serializable* resolve(std::uint64_t identity, bool (*is_expected)(const Serializable*))
{
    State& state = current();
    if (const auto restored = state.m_restored.find(identity); restored != state.m_restored.end())
    {
        if (is_expected != nullptr && !is_expected(restored->second))
        {
            note(described(restored->second, identity) + ", where another class is expected");
            return nullptr;
        }
        return restored->second;
    }
    const auto found = state.m_entries.find(identity);
    if (found == state.m_entries.end())
        throw PointerReadError("identity " + std::to_string(identity) + " is not in the document's table");
    if (state.m_read_depth >= pointer_depth_limit)
        throw PointerReadError("a chain of references is deeper than " + std::to_string(pointer_depth_limit) +
                               " objects");
    const Json::Value& entry = *found->second;
    Serializable* made = FactoryManager<Serializable>::create(entry_type_name(entry));
    if (made == nullptr)
        return nullptr;
    // The class is checked before the object is recorded: an object of the wrong class never
    // becomes reachable from the document.
    if (is_expected != nullptr && !is_expected(made))
    {
        note(described(made, identity) + ", where another class is expected");
        engine_delete(made);
        return nullptr;
    }
    state.m_restored.emplace(identity, made);
    state.m_made.push_back(made);
    state.m_made_set.insert(whole_object(made));
    const DepthGuard depth(state.m_read_depth);
    made->from_json(json_member(entry, "Value"));
    return made;
}

bool reading()
{
    return current().m_reading;
}

void report_reference_outside_document()
{
    report_error("A reference was read outside a pointer document; it is left as it was");
}

void note_owned_twice(const Serializable* object)
{
    note("a \"" + object->type_name() + "\" that another owner already holds");
}
} // namespace pointer_table_detail

// ---- The table of one document ----------------------------------------------------------------

PointerTableScope::PointerTableScope() : m_state(new State), m_previous(current_slot())
{
    m_state->m_in_document = true;
    current_slot() = m_state.get();
}

PointerTableScope::~PointerTableScope()
{
    current_slot() = m_previous;
}

void PointerTableScope::write_table(Json::Value& json)
{
    for (auto& [identity, tagged] : m_state->m_saved)
    {
        Json::Value element(Json::objectValue);
        element["Key"] = Json::Value(Json::UInt64(identity));
        element["Value"] = std::move(tagged);
        if (!json.isArray())
            json = Json::Value(Json::arrayValue);
        json.append(std::move(element));
    }
    m_state->m_saved.clear();
}

void PointerTableScope::read_table(const Json::Value& json)
{
    State& state = *m_state;
    state.m_reading = true;
    if (json.isNull())
        return;
    if (!json.isArray())
    {
        note("the table, which is not an array");
        return;
    }
    for (Json::ArrayIndex i = 0; i < json.size(); ++i)
    {
        const Json::Value& element = json[i];
        const Json::Value& key = json_member(element, "Key");
        if (!key.isUInt64())
        {
            note("table element " + std::to_string(i) + ", which has no unsigned \"Key\"");
            continue;
        }
        state.m_entries.try_emplace(key.asUInt64(), &json_member(element, "Value"));
    }
}

void PointerTableScope::fail(const std::string& detail, const std::string& origin)
{
    report_error("Error during pointer deserialization: " + detail + " in " + origin);
    State& state = *m_state;
    // Owners release what they took (an object releases its components); the rest goes here, the
    // last made first.
    for (auto made = state.m_made.rbegin(); made != state.m_made.rend(); ++made)
    {
        if (state.m_claimed.count(whole_object(*made)) == 0)
            engine_delete(*made);
    }
    state.m_made.clear();
    state.m_made_set.clear();
    state.m_claimed.clear();
    state.m_restored.clear();
    state.m_notes.clear();
    state.m_note_count = 0;
}

void PointerTableScope::finish(const std::string& origin)
{
    const State& state = *m_state;
    if (state.m_note_count == 0)
        return;
    std::string text = "Parts of " + origin + " could not be read and were left as they were: ";
    for (std::size_t i = 0; i < state.m_notes.size(); ++i)
        text += (i == 0 ? "" : "; ") + state.m_notes[i];
    if (state.m_note_count > state.m_notes.size())
        text += "; and " + std::to_string(state.m_note_count - state.m_notes.size()) + " more";
    report_warning(text);
}
