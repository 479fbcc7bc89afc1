// The document form of an Object: its transform, names and archetype link, its component list by
// reference, and its parent and children by reference. Object::to_json and Object::from_json are
// these two functions.
#pragma once

#include <vector>

namespace Json
{
class Value;
}
class Object;

// Writes "Position", "Scale", "Rotation" ([x, y, z, w]), "Name", "ArchetypeName",
// "ArchetypeLinked", "Components" ({"Key": type name, "Value": {"Key": component, "Value":
// behaviour tree}} per entry), "Parent" and "Children"; an empty list is written as null. An object
// named "leaf particles" writes nothing at all. The id, the scene, the caches and the flags are not
// written.
void write_object_json(const Object& object, Json::Value& json);

// Reads what write_object_json writes; an absent or null member, and one of the wrong kind, keeps
// its value. An array under "Components" replaces the entries (the old ones are released without
// being ended): one per element with a component or a behaviour tree, whose owner becomes this
// object. An array under "Children" replaces the children, null ones left out. The id is not read.
// No read makes a tree that is not one: a child that is the object itself or lies above it, or
// that the document lists twice, stops the read with PointerReadError; a "Parent" that lies below
// the object is left out, with a note.
void read_object_json(Object& object, const Json::Value& json);

// After a read: makes every parent link agree with the children lists (an object that no list
// names has no parent). Throws PointerReadError when the lists do not form a forest (an object
// listed as a child twice, or a cycle), which no object tree may hold.
void repair_object_hierarchy(const std::vector<Object*>& objects);

// The objects that the current document read made, in the order they were made.
std::vector<Object*> objects_made_by_read();

// Throws PointerReadError when the current read made a component that no object holds; an object
// read later could not own it, and releasing it would leave its references dangling.
void require_components_owned();
