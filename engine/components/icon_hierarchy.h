// IconHierarchy: marks an object as a folder of the editor's hierarchy, with the icon and the
// colour its row is drawn with.
#pragma once

#include "engine/core/component_marker.h"
#include "engine/resources/resource.h"
#include "engine/resources/texture.h"

#include <glm/vec4.hpp>

class IconHierarchy : public Component
{
public:
    /* [property] */ glm::vec4 m_color = glm::vec4(115.0f, 113.0f, 95.0f, 255.0f) / 255.0f;
    /* [property] */ ResourceHandler<Texture> m_icon;

    COMPONENT
};
SPELL_CLASS(IconHierarchy)
