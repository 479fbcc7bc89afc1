/*
 * Gives blueprint variables their JSON form, type key and copying for each value type, and
 * registers the types with two factories during static initialization. The key ties these
 * together: type_key returns the same name under which the registrar enters the type. Loading
 * fills an existing variable, and a member that cannot be read is noted while the other is still
 * read.
 */
#include "engine/behaviour_trees/blueprint_var.h"

#include "engine/base/report.h"
#include "engine/behaviour_trees/blueprint.h"
#include "engine/graphics/particles.h"
#include "engine/reflection/factory_manager.h"
#include "engine/reflection/glm_type_names.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/mesh.h"
#include "engine/resources/resource_reference.h"
#include "engine/resources/sound.h"
#include "engine/resources/texture.h"
#include "engine/serialization/enum_tables.h"
#include "engine/serialization/json_access.h"
#include "engine/serialization/json_values.h"
#include "engine/serialization/pointer_table.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <type_traits>

namespace blueprint_var_detail
{
void report_not_of_type()
{
    report_error("Data was not of type T");
}
} // namespace blueprint_var_detail

// ---- The operations of BlueprintVar<T> ----------------------------------------------------------------

template <class T>
BlueprintVar<T>::BlueprintVar() : m_value()
{
}

// A full specialization must be declared before anything instantiates the general constructor for
// ParticleID, so it stays above the registrars and instantiations below.
template <>
BlueprintVar<ParticleID>::BlueprintVar() : m_value()
{
    m_value.m_id = -1; // ParticleID::null
}

template <class T>
BlueprintVar<T>::~BlueprintVar() = default;

template <class T>
const std::string& BlueprintVar<T>::type_key() const
{
    return get_type_name<T>();
}

template <class T>
void BlueprintVar<T>::to_json(Json::Value& value) const
{
    write_member(m_value, json_member_to_write(value, "Data"));
    write_pointer(m_blueprint, json_member_to_write(value, "Blue"));
}

template <class T>
void BlueprintVar<T>::from_json(const Json::Value& value)
{
    if (!read_member(m_value, json_member(value, "Data")))
        note_ignored_value("Data");
    if (!read_pointer(m_blueprint, json_member(value, "Blue")))
        note_ignored_value("Blue");
}

template <class T>
void BlueprintVar<T>::assign_from(const IBlueprintVar& other)
{
    // The cast succeeds only for the same T, with no numeric conversion: an int variable given a
    // float variable gets null here, warns and keeps its value.
    const auto* same = dynamic_cast<const BlueprintVar<T>*>(&other);
    if (same == nullptr)
    {
        // Values are only ever copied between variables of one type.
        report_warning("A variable of type " + type_key() + " cannot take the value of a variable of type " +
                       other.type_key());
        return;
    }
    // Only the value is taken over; m_blueprint stays as it was.
    if (same != this)
        m_value = same->m_value;
}

// ---- Registration -----------------------------------------------------------------------------------

namespace
{
// Registers BlueprintVar<T> under T's key, first in FactoryManager<IBlueprintVar>, then in
// FactoryManager<Serializable>.
template <class T>
struct BlueprintVarRegistrar
{
    BlueprintVarRegistrar()
    {
        FactoryManager<IBlueprintVar>::register_factory<BlueprintVar<T>>(get_type_name<T>());
        FactoryManager<Serializable>::register_factory<BlueprintVar<T>>(get_type_name<T>());
    }
};

// An empty Earlier folds to false, so the first type of a list counts as new. listed_before<int,
// bool, int> is true.
template <class T, class... Earlier>
inline constexpr bool listed_before = (std::is_same_v<T, Earlier> || ...);

// One registrar per distinct type of the list, in list order: a type listed twice is registered once.
template <class... Types>
struct BlueprintVarTypes
{
    BlueprintVarTypes() { add<Types...>(); }

private:
    // Carries the types already handled; passing an empty object of it lets walk_one deduce them.
    template <class... Done>
    struct Seen
    {
    };

    template <class First, class... Rest>
    void add()
    {
        walk<Seen<>, First, Rest...>();
    }

    // Handles First, then recurses with First added to the seen list. For <bool, int, bool> the
    // steps are Seen<> with bool, Seen<bool> with int, and Seen<bool, int> with bool, which
    // registers nothing.
    template <class SeenList, class First, class... Rest>
    void walk()
    {
        walk_one<First>(SeenList{});
        // Ends the recursion after the last type; an ordinary if would still instantiate walk
        // without a First and fail to compile.
        if constexpr (sizeof...(Rest) > 0)
            walk<typename Append<SeenList, First>::type, Rest...>();
    }

    template <class List, class T>
    struct Append;
    template <class... Done, class T>
    struct Append<Seen<Done...>, T>
    {
        using type = Seen<Done..., T>;
    };

    template <class T, class... Done>
    void walk_one(Seen<Done...>)
    {
        // The static local is built when control gets here, so registration follows list order.
        if constexpr (!listed_before<T, Done...>)
            static const BlueprintVarRegistrar<T> registrar;
    }
};

// The fifteen value types, in registration order.
[[maybe_unused]] const BlueprintVarTypes<bool, int, unsigned int, float, glm::vec2, glm::vec3,
                                         ResourceHandler<Archetype>, ResourceHandler<Texture>,
                                         ResourceHandler<Mesh>, std::string, Ability, VarOptions,
                                         ResourceHandler<Sound>, ParticleEmitterData, ParticleID>
    blueprint_var_types;
} // namespace

// The member definitions are in this source file, so other source files need these instantiations
// to link. A type added to the list above needs its line here too.
template class BlueprintVar<bool>;
template class BlueprintVar<int>;
template class BlueprintVar<unsigned int>;
template class BlueprintVar<float>;
template class BlueprintVar<glm::vec2>;
template class BlueprintVar<glm::vec3>;
template class BlueprintVar<ResourceHandler<Archetype>>;
template class BlueprintVar<ResourceHandler<Texture>>;
template class BlueprintVar<ResourceHandler<Mesh>>;
template class BlueprintVar<std::string>;
template class BlueprintVar<Ability>;
template class BlueprintVar<VarOptions>;
template class BlueprintVar<ResourceHandler<Sound>>;
template class BlueprintVar<ParticleEmitterData>;
template class BlueprintVar<ParticleID>;
