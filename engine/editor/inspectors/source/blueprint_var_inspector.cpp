// A blueprint variable's value editor in the editor (BlueprintVar<T>::show_value), made for the
// fifteen value types that blueprint_var.cpp registers.
#include "engine/behaviour_trees/blueprint_var.h"

#include "engine/editor/member_editors.h"
#include "engine/editor/widgets.h"
#include "engine/graphics/particles.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/mesh.h"
#include "engine/resources/sound.h"
#include "engine/resources/texture.h"
#include "engine/serialization/enum_tables.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <type_traits>

// Picks at compile time how the value of a blueprint variable is edited: particle emitters draw
// their own editor, particle ids pass through an unsigned copy, and the other types go to
// show_member. The result tells whether the value changed, except for emitters, which return false
// whatever was edited.
template <class T>
bool BlueprintVar<T>::show_value(const char* label)
{
    if constexpr (std::is_same_v<T, ParticleEmitterData>)
    {
        m_value.show();
        return false;
    }
    else if constexpr (std::is_same_v<T, ParticleID>)
    {
        unsigned id = static_cast<unsigned>(m_value.m_id);
        // The global qualifier is needed because this member's own name hides the free show_value.
        // Until an edit happens, m_id is left untouched; an id of -1 is offered as 4294967295 and
        // converts back to -1.
        if (!::show_value(id, label))
            return false;
        m_value.m_id = static_cast<std::int32_t>(id);
        return true;
    }
    else
        return show_member(m_value, label);
}

// The template body lives in this source file, so other sources link against these instantiations;
// a further value type needs its own line here.
template bool BlueprintVar<bool>::show_value(const char*);
template bool BlueprintVar<int>::show_value(const char*);
template bool BlueprintVar<unsigned int>::show_value(const char*);
template bool BlueprintVar<float>::show_value(const char*);
template bool BlueprintVar<glm::vec2>::show_value(const char*);
template bool BlueprintVar<glm::vec3>::show_value(const char*);
template bool BlueprintVar<ResourceHandler<Archetype>>::show_value(const char*);
template bool BlueprintVar<ResourceHandler<Texture>>::show_value(const char*);
template bool BlueprintVar<ResourceHandler<Mesh>>::show_value(const char*);
template bool BlueprintVar<std::string>::show_value(const char*);
template bool BlueprintVar<Ability>::show_value(const char*);
template bool BlueprintVar<VarOptions>::show_value(const char*);
template bool BlueprintVar<ResourceHandler<Sound>>::show_value(const char*);
template bool BlueprintVar<ParticleEmitterData>::show_value(const char*);
template bool BlueprintVar<ParticleID>::show_value(const char*);
