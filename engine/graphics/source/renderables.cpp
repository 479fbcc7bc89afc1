// The one translation unit that includes the generated list of renderable classes.
#include "engine/data/renderables_data.h"

std::vector<std::string> renderable_type_names()
{
    return AllRenderables::type_names();
}
