// The base of everything that is written to or read from JSON and of everything the
// factories create by type name; nested values and components are destroyed through it.
#pragma once

#include <string>

namespace Json
{
class Value;
}

class Serializable
{
public:
    // Writes the object's members into the value.
    virtual void to_json(Json::Value& value) const = 0;
    // Reads the object's members from the value; a member whose key is absent keeps its value.
    virtual void from_json(const Json::Value& value) = 0;
    // The type name: the "ID" stored beside the object and the key of its factory.
    virtual std::string type_name() const = 0;
    virtual ~Serializable();
};

// Told of every Serializable that is destroyed while it is installed. A pointer-document read
// installs one, so that it never hands out, checks or releases an object that is already gone
// (an owner released it while the read unwound, a reader dropped a duplicate). Returns the one
// installed before.
using SerializableDestroyedHook = void (*)(const Serializable* object);
SerializableDestroyedHook set_serializable_destroyed_hook(SerializableDestroyedHook hook);
