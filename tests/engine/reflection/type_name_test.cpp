#include "engine/reflection/glm_type_names.h"
#include "engine/reflection/type_name.h"

#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <string_view>
#include <vector>

// Stand-ins for engine and game types that come later; only their names matter here, and
// the unnamed namespace keeps them apart from the real classes.
namespace
{
class Vendor;
class TimedDestoyer;
class HUD_editor;
class LogicUpdate;
class Mesh;
class Archetype;
class Sound;
class Texture;
struct ParticleID;
struct ParticleEmitterData;
struct Color;
enum Ability : int;
enum class VarOptions;
enum CollisionGroup : int;
enum class Key;
template <class T>
class ResourceHandler;
template <class T>
class Link;
template <class T>
struct Holder;
class BlueprintEditor
{
public:
    class NodeID;
    class EditorNode;
    struct Settings;
};
} // namespace

SPELL_CLASS(Vendor)
SPELL_CLASS(TimedDestoyer)
SPELL_CLASS(HUD_editor)
SPELL_CLASS(LogicUpdate)
SPELL_CLASS(Mesh)
SPELL_CLASS(Archetype)
SPELL_CLASS(Sound)
SPELL_CLASS(Texture)
SPELL_STRUCT(ParticleID)
SPELL_STRUCT(ParticleEmitterData)
SPELL_STRUCT(Color)
SPELL_ENUM(Ability)
SPELL_ENUM(VarOptions)
SPELL_ENUM(CollisionGroup)
SPELL_ENUM(Key)
SPELL_CLASS_TEMPLATE(ResourceHandler)
SPELL_CLASS_TEMPLATE(Link)
SPELL_STRUCT_TEMPLATE(Holder)
SPELL_CLASS(BlueprintEditor::NodeID)
SPELL_CLASS(BlueprintEditor::EditorNode)
SPELL_STRUCT(BlueprintEditor::Settings)

namespace
{
struct NameRow
{
    const std::string& (*name)();
    const char* expected;
};

TEST(TypeNameTest, NamesComeOutWithTheSavedSpellings)
{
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
        {&get_type_name<Link<CollisionGroup>>, "Link<enum CollisionGroup>"},
        {&get_type_name<Link<Key>>, "Link<enum Key>"},
        // Only a leading "class " is cut: a struct over a class keeps its whole text.
        {&get_type_name<Holder<Mesh>>, "struct Holder<class Mesh>"},
    };
    for (const NameRow& row : rows)
        EXPECT_EQ(row.name(), row.expected);
}

TEST(TypeNameTest, SpellingIsACompileTimeConstantWithTheKeyword)
{
    constexpr NameInfo vendor = get_type_name_const<Vendor>();
    static_assert(vendor.m_length == 12);
    EXPECT_EQ(std::string_view(vendor.m_text, vendor.m_length), "class Vendor");
    constexpr NameInfo handle = get_type_name_const<ResourceHandler<Mesh>>();
    EXPECT_EQ(std::string_view(handle.m_text, handle.m_length), "class ResourceHandler<class Mesh>");
    EXPECT_EQ(std::string_view(decimal_spelling<-120>().m_chars), "-120");
    EXPECT_EQ(std::string_view(decimal_spelling<0>().m_chars), "0");
}

TEST(TypeNameTest, EveryCallReturnsTheSameString)
{
    const std::string& first = get_type_name<Link<glm::vec3>>();
    EXPECT_EQ(&get_type_name<Link<glm::vec3>>(), &first);
    EXPECT_NE(&get_type_name<Link<glm::vec2>>(), &first);
}
} // namespace
