#include "engine/core/object_json.h"

#include "engine/core/component.h"
#include "engine/core/hooks.h"
#include "engine/core/object.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/resource_manager.h"
#include "engine/serialization/json_values.h"
#include "engine/serialization/pointer_table.h"

#include <string_view>
#include <unordered_set>
#include <utility>

namespace
{
// An object of this name is a particle helper that is never saved.
constexpr std::string_view unsaved_object_name = "leaf particles";

// Reads one member of an object's document, noting a value of the wrong kind under its key.
template <class T>
void read_key(const Json::Value& json, const char* key, T& member)
{
    if (!read_member(member, json_member(json, key)))
        note_ignored_value(key);
}

// The members of an object's document that read_object_json reads, found in one walk over the
// document's members. A level reads thousands of objects; looking each of the nine keys up on its
// own searched the member tree nine times, comparing key texts on every step, and cost about a
// quarter of the read. The walk visits each member once and costs nine pointers on the stack.
// Absent members are the shared null value, as json_member gives them.
struct ObjectMembers
{
    enum Key
    {
        position,
        scale,
        rotation,
        name,
        archetype_name,
        archetype_linked,
        components,
        parent,
        children,
        key_count
    };
    static constexpr std::string_view keys[key_count] = {"Position",   "Scale",         "Rotation",
                                                         "Name",       "ArchetypeName", "ArchetypeLinked",
                                                         "Components", "Parent",        "Children"};

    explicit ObjectMembers(const Json::Value& json)
    {
        for (const Json::Value*& member : m_members)
            member = &Json::Value::nullSingleton();
        if (!json.isObject())
            return;
        for (auto member = json.begin(); member != json.end(); ++member)
        {
            const char* end = nullptr;
            const char* begin = member.memberName(&end);
            const std::string_view key(begin, static_cast<std::size_t>(end - begin));
            for (int i = 0; i < key_count; ++i)
            {
                if (key == keys[i])
                {
                    m_members[i] = &*member;
                    break;
                }
            }
        }
    }

    const Json::Value& operator[](Key key) const { return *m_members[key]; }

    // Reads one member, noting a value of the wrong kind under its key.
    template <class T>
    void read(Key key, T& value) const
    {
        if (!read_member(value, *m_members[key]))
            note_ignored_value(std::string(keys[key]));
        note_unread_elements<T>(keys[key], *m_members[key]);
    }

    const Json::Value* m_members[key_count];
};

// The new entries of an object from its "Components" array: one per element that names a
// component, each taken from the document at most once.
// Not inlined: read_object_json's frame stands on the stack once per level of an object tree.
[[gnu::noinline]] std::vector<ComponentEntry> read_entries(Object& object, const Json::Value& components)
{
    std::vector<ComponentEntry> entries;
    entries.reserve(components.size());
    for (Json::ArrayIndex i = 0; i < components.size(); ++i)
    {
        const Json::Value& element = components[i];
        if (!element.isNull() && !element.isObject())
            note_ignored_value("Components");
        const Json::Value& key = json_member(element, "Key");
        if (key.isNull())
            continue;
        ComponentEntry entry;
        read_key(element, "Key", entry.m_type_name);
        const Json::Value& pointees = json_member(element, "Value");
        Component* component = nullptr;
        read_key(pointees, "Key", component);
        if (component == nullptr)
        {
            if (core_hooks().read_blueprint_entry(object, pointees, entry))
                entries.push_back(std::move(entry));
            continue;
        }
        if (!claim_pointee(component))
        {
            note_read_problem("a \"" + component->type_name() + "\" listed by two objects");
            continue;
        }
        // The entry is what owns the component, whatever the component's own document says.
        component->m_owner = &object;
        entry.m_component.reset(component);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// An object linked to an archetype that the resources do not hold keeps its link (the archetype
// may be made later), but a hand-edited name is more often a typing error: the read notes it.
// Not inlined: read_object_json's frame stands on the stack once per level of an object tree.
[[gnu::noinline]] void note_missing_archetype(const Object& object)
{
    if (!object.m_archetype_linked || object.m_archetype_name.empty())
        return;
    ResourceManager* resources = current_resource_manager();
    const std::string file = object.m_archetype_name + ".arch";
    if (resources != nullptr && resources->table<Archetype>().find(file) == nullptr)
        note_read_problem("the archetype \"" + file + "\" under \"ArchetypeName\" of the linked object \"" +
                          object.m_name + "\", which is not among the resources");
}

// Every walk over a tree (updates, transforms, deletion) relies on these two refusals.
[[noreturn]] void refuse_cycle()
{
    throw PointerReadError("the objects' parent and child links form a cycle");
}

// The children of object from its "Children" array. Throws PointerReadError when a child is object
// itself or lies above it, or is listed twice in the document.
std::vector<Object*> read_children(const Object& object, const Json::Value& children)
{
    std::vector<Object*> read;
    read.reserve(children.size());
    for (Json::ArrayIndex i = 0; i < children.size(); ++i)
    {
        Object* child = nullptr;
        if (!read_pointer(child, children[i]))
            note_ignored_value("Children");
        // A null child would break every walk over the tree.
        if (child == nullptr)
            continue;
        switch (list_in_read_tree(&object, child))
        {
        case TreeLink::listed:
            break;
        case TreeLink::cycle:
            refuse_cycle();
        case TreeLink::listed_twice:
            throw PointerReadError("the object \"" + child->m_name + "\" is listed as a child twice");
        }
        read.push_back(child);
    }
    return read;
}

// Leaves out a parent link that would make the chain of parents above object come back to it (the
// children lists decide the tree; a parent link only points back). The chains every read has
// checked end, so the walk ends.
void drop_cyclic_parent(Object& object)
{
    for (const Object* above = object.m_parent; above != nullptr; above = above->m_parent)
    {
        if (above == &object)
        {
            note_read_problem("the parent of \"" + object.m_name + "\", which lies below it");
            object.m_parent = nullptr;
            return;
        }
    }
}
} // namespace

void write_object_json(const Object& object, Json::Value& json)
{
    if (object.m_name == unsaved_object_name)
        return;
    write_member(object.m_position, json_member_to_write(json, "Position"));
    write_member(object.m_scale, json_member_to_write(json, "Scale"));
    write_member(object.m_rotation, json_member_to_write(json, "Rotation"));
    write_member(object.m_name, json_member_to_write(json, "Name"));
    write_member(object.m_archetype_name, json_member_to_write(json, "ArchetypeName"));
    write_member(object.m_archetype_linked, json_member_to_write(json, "ArchetypeLinked"));
    Json::Value& components = json_member_to_write(json, "Components");
    components = Json::Value();
    for (const ComponentEntry& entry : object.m_components)
    {
        Json::Value& element = components.append(Json::Value(Json::objectValue));
        write_member(entry.m_type_name, element["Key"]);
        Json::Value& pointees = element["Value"];
        write_pointer(entry.m_component.get(), pointees["Key"]);
        core_hooks().write_blueprint(entry.m_blueprint.get(), pointees["Value"]);
    }
    write_pointer(object.m_parent, json_member_to_write(json, "Parent"));
    write_member(object.m_children, json_member_to_write(json, "Children"));
}

void read_object_json(Object& object, const Json::Value& json)
{
    const ObjectMembers members(json);
    members.read(ObjectMembers::position, object.m_position);
    members.read(ObjectMembers::scale, object.m_scale);
    members.read(ObjectMembers::rotation, object.m_rotation);
    members.read(ObjectMembers::name, object.m_name);
    members.read(ObjectMembers::archetype_name, object.m_archetype_name);
    members.read(ObjectMembers::archetype_linked, object.m_archetype_linked);
    note_missing_archetype(object);
    // The cached matrices of an object read again no longer hold.
    object.invalidate_transform();

    const Json::Value& components = members[ObjectMembers::components];
    if (components.isArray())
        object.m_components = read_entries(object, components);
    else if (!components.isNull())
        note_ignored_value("Components");

    members.read(ObjectMembers::parent, object.m_parent);
    drop_cyclic_parent(object);

    const Json::Value& children = members[ObjectMembers::children];
    if (children.isArray())
        object.m_children = read_children(object, children);
    else if (!children.isNull())
        note_ignored_value("Children");
}

void repair_object_hierarchy(const std::vector<Object*>& objects)
{
    std::unordered_set<const Object*> listed;
    for (Object* object : objects)
    {
        for (Object* child : object->m_children)
        {
            if (!listed.insert(child).second)
                throw PointerReadError("the object \"" + child->m_name + "\" is listed as a child twice");
        }
    }
    for (Object* object : objects)
    {
        if (listed.count(object) == 0)
            object->m_parent = nullptr;
        for (Object* child : object->m_children)
            child->m_parent = object;
    }
    // Every object now has at most one parent, the one that lists it; the lists form a forest
    // exactly when every object is reached from the objects without a parent.
    std::vector<const Object*> pending;
    for (const Object* object : objects)
    {
        if (object->m_parent == nullptr)
            pending.push_back(object);
    }
    std::size_t reached = 0;
    while (!pending.empty())
    {
        const Object* object = pending.back();
        pending.pop_back();
        ++reached;
        pending.insert(pending.end(), object->m_children.begin(), object->m_children.end());
    }
    if (reached < objects.size())
        throw PointerReadError("the objects' parent and child links form a cycle");
}

std::vector<Object*> objects_made_by_read()
{
    std::vector<Object*> objects;
    for (Serializable* made : pointees_made_by_read())
    {
        if (auto* object = dynamic_cast<Object*>(made))
            objects.push_back(object);
    }
    return objects;
}

void require_components_owned()
{
    for (Serializable* made : pointees_made_by_read())
    {
        const auto* component = dynamic_cast<const Component*>(made);
        if (component != nullptr && !pointee_claimed(component))
            throw PointerReadError("a \"" + component->type_name() + "\" belongs to no object");
    }
}
