#include "engine/serialization/pointer_table.h"

#include "engine/base/report.h"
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
} // namespace

// Who owns what a read makes:
// - Every object a read makes (resolve) is recorded in m_made, and lives until exactly one party
//   releases it.
// - An owner that keeps an object (an object its components and behaviour trees, a node its
//   children, a blueprint its variables, a menu its buttons, an owning root the pointee, the
//   reader's target the objects it enters) claims it first (claim_pointee); a second claim is
//   refused, so no object gets two owners. The owner releases what it claimed when it goes.
// - Whatever no owner claimed belongs to the read. A read that fails releases it, the last made
//   first; what those objects own goes with them. A read that succeeds leaves it to the reader
//   (a non-owning root's graph links it).
// - Every Serializable tells the read when it is destroyed, whoever destroys it (an owner released
//   it while the read unwound, a reader dropped a duplicate): it leaves m_made and its claim, and
//   later references to its identity read as null. So nothing is released twice and no released
//   object is handed out or looked at again.
struct PointerTableScope::State
{
    // The document this one is read or written inside (the next one the destroyed-object notice
    // looks in).
    State* m_outer = nullptr;

    // Writing: identity to the pointee's tagged value; ordered, so the table comes out in
    // ascending identity and an entry stays in place while further entries are added.
    // Outside any document nothing is entered: nobody would write the table out.
    bool m_in_document = false;
    std::map<std::uint64_t, Json::Value> m_saved;
    int m_write_depth = 0;
    bool m_depth_reported = false;

    // Reading. One record per identity of the document's table: where its entry lies in the
    // document (which outlives the read) and, once the identity has been read, the object made for
    // it (null once that object was destroyed).
    // One hash table rather than one for the entries and one for the objects made: a level's read
    // looks every identity up once or twice and enters each once, so the second table cost as much
    // again in lookups, nodes and teardown. Sized for the whole table when it is read.
    bool m_reading = false;
    struct Entry
    {
        const Json::Value* m_value;
        Serializable* m_made = nullptr;
        bool m_restored = false; // an object was made for the identity (m_made null: since destroyed)
    };
    std::unordered_map<std::uint64_t, Entry> m_entries;
    // The objects made, in the order they were made; null where one has been destroyed since
    // (the gaps are closed when the list is asked for).
    std::vector<Serializable*> m_made;
    bool m_made_has_gaps = false;
    // Every live object the read made: its identity, its place in m_made and whether an owner
    // claimed it. The claim is kept here rather than in a set of its own, for the same reason as
    // above: one lookup and one node per object instead of two.
    struct Made
    {
        std::uint64_t m_identity;
        std::size_t m_index; // in m_made
        bool m_claimed = false;
    };
    std::unordered_map<const Serializable*, Made> m_live;
    // Links that must form a forest: a listed child to the object that lists it.
    std::unordered_map<const Serializable*, const Serializable*> m_listed_by;
    int m_read_depth = 0;
    std::vector<std::string> m_notes;
    std::size_t m_note_count = 0;

    bool made_by_read(const Serializable* object) const { return m_live.count(object) != 0; }
    bool claimed(const Serializable* object) const
    {
        const auto found = m_live.find(object);
        return found != m_live.end() && found->second.m_claimed;
    }

    // The destroyed-object notice: false when this read did not make object.
    bool forget(const Serializable* object)
    {
        const auto found = m_live.find(object);
        if (found == m_live.end())
            return false;
        if (const auto entry = m_entries.find(found->second.m_identity); entry != m_entries.end())
            entry->second.m_made = nullptr;
        m_made[found->second.m_index] = nullptr;
        m_made_has_gaps = true;
        m_live.erase(found);
        m_listed_by.erase(object);
        return true;
    }

    void close_gaps()
    {
        if (!m_made_has_gaps)
            return;
        std::size_t kept = 0;
        for (Serializable* made : m_made)
        {
            if (made == nullptr)
                continue;
            m_live[made].m_index = kept;
            m_made[kept++] = made;
        }
        m_made.resize(kept);
        m_made_has_gaps = false;
    }

    // Releases every live object the read made that no owner claimed, the last made first. What
    // such an object owns goes with it (the notice takes it out of the list).
    void release_unclaimed()
    {
        for (std::size_t i = m_made.size(); i-- > 0;)
        {
            Serializable* made = m_made[i];
            if (made != nullptr && !claimed(made))
                engine_delete(made);
        }
        close_gaps();
    }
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

void forget_destroyed(const Serializable* object)
{
    for (State* state = current_slot(); state != nullptr; state = state->m_outer)
    {
        if (state->m_reading && state->forget(object))
            return;
    }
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

// The "ID" of a table entry as a string; empty when it is absent or not a scalar. A string is
// viewed where it lies in the document; another scalar is converted into storage.
std::string_view entry_type_name(const Json::Value& entry, std::string& storage)
{
    const Json::Value& id = json_member(entry, "ID");
    if (id.isString())
    {
        const char* begin = nullptr;
        const char* end = nullptr;
        if (!id.getString(&begin, &end))
            return {};
        return std::string_view(begin, static_cast<std::size_t>(end - begin));
    }
    if (!is_json_scalar(id))
        return {};
    storage = id.asString();
    return storage;
}

// A new object of the class the entry's "ID" names; null when it names none.
// Not inlined: resolve's frame stands on the stack once per level of a chain of references.
[[gnu::noinline]] Serializable* make_named_object(const Json::Value& entry)
{
    std::string converted;
    return FactoryManager<Serializable>::create(entry_type_name(entry, converted));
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
    const auto found = state.m_live.find(object);
    if (found == state.m_live.end())
        return true;
    if (found->second.m_claimed)
        return false;
    found->second.m_claimed = true;
    return true;
}

void unclaim_pointee(const Serializable* object)
{
    State& state = current();
    if (const auto found = state.m_live.find(object); found != state.m_live.end())
        found->second.m_claimed = false;
}

const std::vector<Serializable*>& pointees_made_by_read()
{
    State& state = current();
    state.close_gaps();
    return state.m_made;
}

bool pointee_claimed(const Serializable* object)
{
    return current().claimed(object);
}

TreeLink list_in_read_tree(const Serializable* parent, const Serializable* child)
{
    State& state = current();
    if (child == parent)
        return TreeLink::cycle;
    // The links recorded so far form a forest, so the walk up from parent ends.
    for (auto above = state.m_listed_by.find(parent); above != state.m_listed_by.end();
         above = state.m_listed_by.find(above->second))
    {
        if (above->second == child)
            return TreeLink::cycle;
    }
    if (!state.m_listed_by.try_emplace(child, parent).second)
        return TreeLink::listed_twice;
    return TreeLink::listed;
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
    const auto found = state.m_entries.find(identity);
    if (found != state.m_entries.end() && found->second.m_restored)
    {
        Serializable* restored = found->second.m_made;
        if (restored == nullptr)
        {
            note("identity " + std::to_string(identity) +
                 ", whose object was released while the document was read");
            return nullptr;
        }
        if (is_expected != nullptr && !is_expected(restored))
        {
            note(described(restored, identity) + ", where another class is expected");
            return nullptr;
        }
        return restored;
    }
    if (found == state.m_entries.end())
        throw PointerReadError("identity " + std::to_string(identity) + " is not in the document's table");
    if (state.m_read_depth >= pointer_depth_limit)
        throw PointerReadError("a chain of references is deeper than " + std::to_string(pointer_depth_limit) +
                               " objects");
    const Json::Value& entry = *found->second.m_value;
    Serializable* made = make_named_object(entry);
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
    found->second.m_made = made;
    found->second.m_restored = true;
    state.m_live.emplace(made, State::Made{identity, state.m_made.size()});
    state.m_made.push_back(made);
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
    m_state->m_outer = m_previous;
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
    static const bool notice_installed = (set_serializable_destroyed_hook(&forget_destroyed), true);
    (void)notice_installed;
    State& state = *m_state;
    state.m_reading = true;
    if (json.isNull())
        return;
    if (!json.isArray())
    {
        note("the table, which is not an array");
        return;
    }
    // Nearly every entry is made into an object: size the tables once.
    state.m_entries.reserve(json.size());
    state.m_live.reserve(json.size());
    state.m_made.reserve(json.size());
    const auto note_keyless = [](Json::ArrayIndex index)
    { note("table element " + std::to_string(index) + ", which has no unsigned \"Key\""); };
    // Walked in order rather than indexed (jsoncpp looks an index up in a tree of the elements);
    // the gaps of an array built in code are null elements, as indexing gives them.
    Json::ArrayIndex next = 0;
    for (auto element = json.begin(); element != json.end(); ++element)
    {
        for (; next < element.index(); ++next)
            note_keyless(next);
        next = element.index() + 1;
        const Json::Value& key = json_member(*element, "Key");
        if (!key.isUInt64())
        {
            note_keyless(element.index());
            continue;
        }
        state.m_entries.try_emplace(key.asUInt64(), State::Entry{&json_member(*element, "Value")});
    }
}

void PointerTableScope::fail(const std::string& detail, const std::string& origin)
{
    report_error("Error during pointer deserialization: " + detail + " in " + origin);
    State& state = *m_state;
    // Owners release what they claimed (an object its components, a menu its buttons) when they
    // go; the rest is the read's own.
    state.release_unclaimed();
    state.m_made.clear();
    state.m_live.clear();
    state.m_listed_by.clear();
    for (auto& [identity, entry] : state.m_entries)
    {
        entry.m_made = nullptr;
        entry.m_restored = false;
    }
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
