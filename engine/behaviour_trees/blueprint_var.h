// Blueprint variables: the typed values a Blueprint keeps under names in its variable map. Node
// inputs (links) bind to them by name, nested blueprints copy them in from the outer tree, and the
// variable nodes read, change and copy them across blueprints.
//
// A variable has no name of its own; its name is its key in the map. Its type name (factory key,
// ".tree" declaration, "ID" in documents) is its value type's name: "float", "enum Ability",
// "ResourceHandler<class Sound>". The fifteen value types are registered at start-up in
// FactoryManager<IBlueprintVar> and FactoryManager<Serializable> under those keys.
//
// JSON of a variable: {"Data": the value, "Blue": the owning blueprint's identity (0 for none)}.
#pragma once

#include "engine/reflection/serializable.h"
#include "engine/utils/types.h"

#include <glm/fwd.hpp>

#include <string>

class Archetype;
class Blueprint;
class Mesh;
class Sound;
class Texture;
struct ParticleEmitterData;
struct ParticleID;
template <typename T>
class ResourceHandler;

class IBlueprintVar : public Serializable
{
public:
    // Copies the other variable's value into this one. A variable of another value type is
    // refused with a warning and nothing changes.
    virtual void assign_from(const IBlueprintVar& other) = 0;
    // Whether other holds the same value type (a run-time type test, not a key comparison).
    virtual bool is_same_type(const IBlueprintVar& other) const = 0;
    // The value type's key, alive for the whole run.
    virtual const std::string& type_key() const = 0;
    // The value's editor widget under the label; true when the value changed.
    virtual bool show_value(const char* label) = 0;

    Blueprint* m_blueprint = nullptr; // not owned; set by the creator and restored from "Blue"
};

// One variable of value type T (one of the fifteen; the operations are instantiated for those
// alone, in blueprint_var.cpp).
template <class T>
class BlueprintVar final : public IBlueprintVar
{
public:
    BlueprintVar();
    ~BlueprintVar() override;

    void to_json(Json::Value& value) const override;
    void from_json(const Json::Value& value) override;
    std::string type_name() const override { return type_key(); }
    void assign_from(const IBlueprintVar& other) override;
    bool is_same_type(const IBlueprintVar& other) const override
    {
        return dynamic_cast<const BlueprintVar<T>*>(&other) != nullptr;
    }
    const std::string& type_key() const override;
    bool show_value(const char* label) override;

    T m_value;
};

// Whether blueprint variables of value type T exist (links over T can bind): the fifteen value
// types, in their registration order.
template <class T>
inline constexpr bool is_variable_type = false;
template <>
inline constexpr bool is_variable_type<bool> = true;
template <>
inline constexpr bool is_variable_type<int> = true;
template <>
inline constexpr bool is_variable_type<unsigned int> = true;
template <>
inline constexpr bool is_variable_type<float> = true;
template <>
inline constexpr bool is_variable_type<glm::vec2> = true;
template <>
inline constexpr bool is_variable_type<glm::vec3> = true;
template <>
inline constexpr bool is_variable_type<ResourceHandler<Archetype>> = true;
template <>
inline constexpr bool is_variable_type<ResourceHandler<Texture>> = true;
template <>
inline constexpr bool is_variable_type<ResourceHandler<Mesh>> = true;
template <>
inline constexpr bool is_variable_type<std::string> = true;
template <>
inline constexpr bool is_variable_type<Ability> = true;
template <>
inline constexpr bool is_variable_type<VarOptions> = true;
template <>
inline constexpr bool is_variable_type<ResourceHandler<Sound>> = true;
template <>
inline constexpr bool is_variable_type<ParticleEmitterData> = true;
template <>
inline constexpr bool is_variable_type<ParticleID> = true;

// The variable's value as a T, or null (with the error "Data was not of type T") when it holds
// another value type.
template <class T>
T* resolve_link_target(IBlueprintVar& variable);

// ---- Definitions ------------------------------------------------------------------------------

namespace blueprint_var_detail
{
void report_not_of_type();
}

template <class T>
T* resolve_link_target(IBlueprintVar& variable)
{
    if constexpr (is_variable_type<T>)
    {
        if (auto* typed = dynamic_cast<BlueprintVar<T>*>(&variable))
            return &typed->m_value;
    }
    blueprint_var_detail::report_not_of_type();
    return nullptr;
}
