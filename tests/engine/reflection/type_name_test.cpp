/*
 * Compares the text get_type_name gives for engine types, enums, built-in types and nested
 * templates with fixed expected strings, character by character. The macros attach a spelling to
 * each local type, get_type_name_const yields the full spelling with its keyword as a compile-time
 * constant, and get_type_name returns a string without a leading "class ". The expected texts are
 * saved spellings, so a changed space or keyword in one of them counts as a failure.
 */
#include "engine/reflection/type_name.h"

#include "engine/behaviour_trees/blueprint.h"
#include "engine/behaviour_trees/link.h"
#include "engine/core/events.h"
#include "engine/graphics/particles.h"
#include "engine/nodes/composite_nodes.h"
#include "engine/reflection/glm_type_names.h"
#include "engine/resources/json_resources.h"
#include "engine/resources/mesh.h"
#include "engine/resources/sound.h"
#include "engine/resources/texture.h"
#include "engine/utils/color.h"
#include "engine/utils/types.h"

#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <string_view>
#include <vector>

// Stand-ins for game and editor types that come later; only their names matter here, and
// the unnamed namespace keeps them apart from the real classes.
namespace
{
// Declared but never defined: naming a type must work while it is incomplete, so the spelling code
// cannot depend on its size or members.
class Vendor;
class TimedDestoyer;
class HUD_editor;
template <class T>
struct Holder;
// This class needs a body because nested types can only be declared inside their enclosing class.
// The nested types themselves stay incomplete.
class BlueprintEditor
{
public:
    class NodeID;
    class EditorNode;
    struct Settings;
};
} // namespace

// The macro picks the keyword: SPELL_CLASS gives "class Vendor", which get_type_name shortens to
// "Vendor", while SPELL_STRUCT keeps "struct BlueprintEditor::Settings" whole. The unnamed
// namespace does not appear in either text.
SPELL_CLASS(Vendor)
SPELL_CLASS(TimedDestoyer)
SPELL_CLASS(HUD_editor)
SPELL_STRUCT_TEMPLATE(Holder)
SPELL_CLASS(BlueprintEditor::NodeID)
SPELL_CLASS(BlueprintEditor::EditorNode)
SPELL_STRUCT(BlueprintEditor::Settings)

namespace
{
struct NameRow
{
    // Points to one instantiation of get_type_name, so types that differ at compile time can share
    // one table and one loop.
    const std::string& (*name)();
    const char* expected;
};

TEST(TypeNameTest, NamesComeOutWithTheSavedSpellings)
{
    // Keywords inside template arguments stay: ResourceHandler<Mesh> is spelled "class
    // ResourceHandler<class Mesh>" and loses only the first "class ", but as an argument of Link a
    // handler keeps its own. A space separates two closing brackets, so glm::vec2 ends in "0>"
    // alone and in "0> >" inside Link. Commas have no space after them. Aliases are spelled as the
    // type behind them, as std::string and the glm vectors show.
    const NameRow rows[] = {
        {&get_type_name<Vendor>, "Vendor"},
        {&get_type_name<TimedDestoyer>, "TimedDestoyer"},
        {&get_type_name<HUD_editor>, "HUD_editor"},
        {&get_type_name<LogicUpdate>, "LogicUpdate"},
        {&get_type_name<BlueprintEditor::NodeID>, "BlueprintEditor::NodeID"},
        {&get_type_name<BlueprintEditor::EditorNode>, "BlueprintEditor::EditorNode"},
        {&get_type_name<BlueprintEditor::Settings>, "struct BlueprintEditor::Settings"},
        {&get_type_name<ParticleID>, "struct ParticleID"},
        {&get_type_name<ParticleEmitterData>, "struct ParticleEmitterData"},
        {&get_type_name<glm::vec2>, "struct glm::tvec2<float,0>"},
        {&get_type_name<glm::vec3>, "struct glm::tvec3<float,0>"},
        {&get_type_name<Ability>, "enum Ability"},
        {&get_type_name<VarOptions>, "enum VarOptions"},
        {&get_type_name<bool>, "bool"},
        {&get_type_name<int>, "int"},
        {&get_type_name<unsigned int>, "unsigned int"},
        {&get_type_name<float>, "float"},
        {&get_type_name<std::string>,
         "std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> >"},
        {&get_type_name<ResourceHandler<Archetype>>, "ResourceHandler<class Archetype>"},
        {&get_type_name<ResourceHandler<Mesh>>, "ResourceHandler<class Mesh>"},
        {&get_type_name<ResourceHandler<Sound>>, "ResourceHandler<class Sound>"},
        {&get_type_name<ResourceHandler<Texture>>, "ResourceHandler<class Texture>"},
        {&get_type_name<Link<bool>>, "Link<bool>"},
        {&get_type_name<Link<int>>, "Link<int>"},
        {&get_type_name<Link<unsigned int>>, "Link<unsigned int>"},
        {&get_type_name<Link<float>>, "Link<float>"},
        {&get_type_name<Link<Color>>, "Link<struct Color>"},
        {&get_type_name<Link<glm::vec2>>, "Link<struct glm::tvec2<float,0> >"},
        {&get_type_name<Link<glm::vec3>>, "Link<struct glm::tvec3<float,0> >"},
        {&get_type_name<Link<ResourceHandler<Archetype>>>, "Link<class ResourceHandler<class Archetype> >"},
        {&get_type_name<Link<ResourceHandler<Sound>>>, "Link<class ResourceHandler<class Sound> >"},
        {&get_type_name<Link<std::vector<CollisionGroup>>>,
         "Link<class std::vector<enum CollisionGroup,class std::allocator<enum CollisionGroup> > >"},
        {&get_type_name<Link<Ability>>, "Link<enum Ability>"},
        {&get_type_name<Link<CastActor>>, "Link<enum CastActor>"},
        {&get_type_name<Link<CollisionGroup>>, "Link<enum CollisionGroup>"},
        {&get_type_name<Link<CollisionTime>>, "Link<enum CollisionTime>"},
        {&get_type_name<Link<ControllerButton>>, "Link<enum ControllerButton>"},
        {&get_type_name<Link<ControllerStick>>, "Link<enum ControllerStick>"},
        {&get_type_name<Link<ControllerType>>, "Link<enum ControllerType>"},
        {&get_type_name<Link<Key>>, "Link<enum Key>"},
        {&get_type_name<Link<MouseButton>>, "Link<enum MouseButton>"},
        {&get_type_name<Link<PressType>>, "Link<enum PressType>"},
        {&get_type_name<Link<RayCastType>>, "Link<enum RayCastType>"},
        {&get_type_name<Link<RayType>>, "Link<enum RayType>"},
        {&get_type_name<LinkIBlueprintVar>, "LinkIBlueprintVar"},
        {&get_type_name<LinkExternal>, "LinkExternal"},
        {&get_type_name<Blueprint>, "Blueprint"},
        {&get_type_name<SequenceNode>, "SequenceNode"},
        // Only a leading "class " is cut: a struct over a class keeps its whole text.
        {&get_type_name<Holder<Mesh>>, "struct Holder<class Mesh>"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run shows every wrong spelling.
    for (const NameRow& row : rows)
        EXPECT_EQ(row.name(), row.expected);
}

TEST(TypeNameTest, SpellingIsACompileTimeConstantWithTheKeyword)
{
    // The constexpr variable makes this a build-time check: if the spelling could not be computed
    // by the compiler, the file would not compile.
    constexpr NameInfo vendor = get_type_name_const<Vendor>();
    // "class" is 5 characters, the space 1 and "Vendor" 6, which makes 12; a terminating zero is
    // not counted.
    static_assert(vendor.m_length == 12);
    EXPECT_EQ(std::string_view(vendor.m_text, vendor.m_length), "class Vendor");
    constexpr NameInfo handle = get_type_name_const<ResourceHandler<Mesh>>();
    EXPECT_EQ(std::string_view(handle.m_text, handle.m_length), "class ResourceHandler<class Mesh>");
    // No length is passed here, so the view ends at the first zero character and the digits must
    // be terminated. The values cover a minus sign with a trailing zero digit, and zero itself,
    // for which a loop that stops at zero would write no digit.
    EXPECT_EQ(std::string_view(decimal_spelling<-120>().m_chars), "-120");
    EXPECT_EQ(std::string_view(decimal_spelling<0>().m_chars), "0");
}

TEST(TypeNameTest, EveryCallReturnsTheSameString)
{
    // Addresses are compared, not text: repeated calls must give the same object, so a caller can
    // keep the reference instead of a copy. A different type has a string of its own.
    const std::string& first = get_type_name<Link<glm::vec3>>();
    EXPECT_EQ(&get_type_name<Link<glm::vec3>>(), &first);
    EXPECT_NE(&get_type_name<Link<glm::vec2>>(), &first);
}
} // namespace
