// Type names: the one string per type under which a class is registered, saved (its "ID")
// and dispatched. Saved files hold these strings, so they keep the spellings the engine has
// always written: "class X" for a class, "struct X", "enum X", the plain name of a built-in
// type, and for a template its name, "<", the argument spellings joined by "," and ">",
// with a blank between two closing brackets ("> >"). The type name is that spelling without
// a leading "class ": "Rigidbody", "struct ParticleID", "enum Ability", "int",
// "ResourceHandler<class Mesh>", "Link<struct glm::tvec3<float,0> >".
//
// The compiler cannot tell how a class was declared, so each type's spelling is declared
// once, at global scope in the header that declares the type, with one of these macros:
//   SPELL_CLASS(Rigidbody)                  "class Rigidbody"
//   SPELL_CLASS(BlueprintEditor::NodeID)    "class BlueprintEditor::NodeID"
//   SPELL_STRUCT(ParticleID)                "struct ParticleID"
//   SPELL_ENUM(Ability)                     "enum Ability" (scoped or not)
//   SPELL_CLASS_TEMPLATE(ResourceHandler)   "class ResourceHandler<" arguments ">"
//   SPELL_STRUCT_TEMPLATE(std::char_traits) the same for a struct template
// The template macros serve templates whose parameters are all types. Built-in types, the
// standard text and vector types are declared here; glm's vectors in glm_type_names.h. Using
// a type whose spelling was never declared fails to compile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A type's spelling: its first character inside a constant text, and its length.
struct NameInfo
{
    const char* m_text;
    std::size_t m_length;
};

#define SPELL_CLASS(Type) SPELL_WITH_KEYWORD("class ", Type)
#define SPELL_STRUCT(Type) SPELL_WITH_KEYWORD("struct ", Type)
#define SPELL_ENUM(Type) SPELL_WITH_KEYWORD("enum ", Type)
#define SPELL_CLASS_TEMPLATE(Template) SPELL_TEMPLATE_WITH_KEYWORD("class ", Template)
#define SPELL_STRUCT_TEMPLATE(Template) SPELL_TEMPLATE_WITH_KEYWORD("struct ", Template)
// A built-in type spelled as written ("unsigned int"), or with a given text.
#define SPELL_BUILTIN(Type) SPELL_BUILTIN_AS(Type, #Type)

// The spelling of T, a compile-time constant.
template <class T>
constexpr NameInfo get_type_name_const();

// The type name of T: the spelling, less its first 6 characters when it begins with
// "class ". Run once per type, by get_type_name.
template <class T>
std::string make_type_name();

// The type name of T, made on the first call (also during static initialisation); every
// call returns the same string, which is never destroyed.
template <class T>
const std::string& get_type_name();

// The cut applied by make_type_name.
std::string type_name_from_spelling(NameInfo spelling);

// ---- How spellings are composed --------------------------------------------------------

// A text of N characters built at compile time.
template <std::size_t N>
struct SpellingText
{
    static constexpr std::size_t length = N;
    char m_chars[N + 1] = {};

    constexpr SpellingText() = default;
    constexpr SpellingText(const char (&text)[N + 1])
    {
        for (std::size_t i = 0; i < N; ++i)
            m_chars[i] = text[i];
    }
    constexpr char last() const { return N == 0 ? '\0' : m_chars[N - 1]; }
};
template <std::size_t M>
SpellingText(const char (&)[M]) -> SpellingText<M - 1>;

template <std::size_t A, std::size_t B>
constexpr SpellingText<A + B> operator+(const SpellingText<A>& a, const SpellingText<B>& b)
{
    SpellingText<A + B> joined;
    for (std::size_t i = 0; i < A; ++i)
        joined.m_chars[i] = a.m_chars[i];
    for (std::size_t i = 0; i < B; ++i)
        joined.m_chars[A + i] = b.m_chars[i];
    return joined;
}

// An integer template argument, in decimal.
template <long long Value>
constexpr auto decimal_spelling()
{
    constexpr unsigned long long magnitude =
        Value < 0 ? 0ULL - static_cast<unsigned long long>(Value) : static_cast<unsigned long long>(Value);
    constexpr std::size_t digits = []
    {
        std::size_t count = 1;
        for (unsigned long long rest = magnitude; rest >= 10; rest /= 10)
            ++count;
        return count;
    }();
    constexpr std::size_t sign = Value < 0 ? 1 : 0;
    SpellingText<sign + digits> text;
    if (sign != 0)
        text.m_chars[0] = '-';
    unsigned long long rest = magnitude;
    for (std::size_t i = sign + digits; i-- > sign;)
    {
        text.m_chars[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    return text;
}

template <class T>
inline constexpr bool spelling_declared = false;

// The spelling trait; each type gets its specialisation from one of the macros above.
template <class T>
struct TypeSpelling
{
    static_assert(spelling_declared<T>,
                  "declare the type's spelling with SPELL_CLASS, SPELL_STRUCT, SPELL_ENUM, "
                  "SPELL_CLASS_TEMPLATE, SPELL_STRUCT_TEMPLATE or SPELL_BUILTIN");
};

template <class T>
inline constexpr auto type_spelling = TypeSpelling<T>::text;

template <class First, class... Rest>
constexpr auto spell_argument_list()
{
    if constexpr (sizeof...(Rest) == 0)
        return type_spelling<First>;
    else
        return type_spelling<First> + SpellingText(",") + spell_argument_list<Rest...>();
}

// "<" arguments ">", with a blank before the closing bracket when the last argument ends
// in ">".
template <class... Arguments>
constexpr auto spell_template_arguments()
{
    constexpr auto arguments = spell_argument_list<Arguments...>();
    if constexpr (arguments.last() == '>')
        return SpellingText("<") + arguments + SpellingText(" >");
    else
        return SpellingText("<") + arguments + SpellingText(">");
}

#define SPELL_WITH_KEYWORD(keyword, Type)                                                                    \
    template <>                                                                                              \
    struct TypeSpelling<Type>                                                                                \
    {                                                                                                        \
        static constexpr auto text = SpellingText(keyword) + SpellingText(#Type);                            \
    };

#define SPELL_TEMPLATE_WITH_KEYWORD(keyword, Template)                                                       \
    template <class... Arguments>                                                                            \
    struct TypeSpelling<Template<Arguments...>>                                                              \
    {                                                                                                        \
        static constexpr auto text =                                                                         \
            SpellingText(keyword) + SpellingText(#Template) + spell_template_arguments<Arguments...>();      \
    };

#define SPELL_BUILTIN_AS(Type, spelling)                                                                     \
    template <>                                                                                              \
    struct TypeSpelling<Type>                                                                                \
    {                                                                                                        \
        static constexpr auto text = SpellingText(spelling);                                                 \
    };

// ---- Definitions ---------------------------------------------------------------------------

template <class T>
constexpr NameInfo get_type_name_const()
{
    return {type_spelling<T>.m_chars, type_spelling<T>.length};
}

template <class T>
std::string make_type_name()
{
    return type_name_from_spelling(get_type_name_const<T>());
}

template <class T>
const std::string& get_type_name()
{
    static const std::string* const name = new std::string(make_type_name<T>());
    return *name;
}

// ---- Spellings of the built-in and standard types ----------------------------------------

SPELL_BUILTIN(bool)
SPELL_BUILTIN(char)
SPELL_BUILTIN(signed char)
SPELL_BUILTIN(unsigned char)
SPELL_BUILTIN(short)
SPELL_BUILTIN(unsigned short)
SPELL_BUILTIN(int)
SPELL_BUILTIN(unsigned int)
SPELL_BUILTIN(float)
SPELL_BUILTIN(double)
// The 64-bit integers keep the names they have always had in files.
SPELL_BUILTIN_AS(std::int64_t, "__int64")
SPELL_BUILTIN_AS(std::uint64_t, "unsigned __int64")

// std::string reads "std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> >".
SPELL_CLASS_TEMPLATE(std::basic_string)
SPELL_STRUCT_TEMPLATE(std::char_traits)
SPELL_CLASS_TEMPLATE(std::allocator)
SPELL_CLASS_TEMPLATE(std::vector)
