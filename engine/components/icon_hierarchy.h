// IconHierarchy: the icon and colour with which the editor's hierarchy panel shows its object
//.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/resource.h"
#include "engine/resources/texture.h"

#include <glm/vec4.hpp>

class IconHierarchy : public Component
{
public:
    /* [property] */ glm::vec4 m_color = glm::vec4(1.0f, 1.0f, 1.0f, 1.0f);
    /* [property] */ ResourceHandler<Texture> m_icon;

    COMPONENT
};
SPELL_CLASS(IconHierarchy)
