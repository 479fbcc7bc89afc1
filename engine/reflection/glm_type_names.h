// Spellings of glm's vectors. Saved files name them by their older glm form,
// "struct glm::tvec3<float,0>" (size, element type and precision qualifier).
#pragma once

#include "engine/reflection/type_name.h"

#include <glm/fwd.hpp>

template <glm::length_t L, class T, glm::qualifier Q>
struct TypeSpelling<glm::vec<L, T, Q>>
{
    static constexpr auto text = SpellingText("struct glm::tvec") + decimal_spelling<L>() +
                                 SpellingText("<") + type_spelling<T> + SpellingText(",") +
                                 decimal_spelling<static_cast<int>(Q)>() + SpellingText(">");
};
