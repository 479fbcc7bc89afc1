// "properties.h": the header the generated registration sources include by its bare name
// (engine/data/source/components_data.cpp and nodes_data.cpp; the game library, which compiles
// them, has this folder on its include path). It gathers what their lines expand into: the
// component lines (component_registration.h), the node lines
// (engine/behaviour_trees/node_registration.h) and the inspector's lines of both
// (engine/editor/inspector_registration.h, node_inspector_registration.h). The generated sources
// register every class with its inspector, so this header sits above the editor, at the top of
// the registration layer; the registration headers below the editor know nothing of it.
#pragma once

#include "engine/behaviour_trees/node_registration.h"
#include "engine/editor/inspector_registration.h"
#include "engine/editor/inspectors/node_inspector_registration.h"
#include "engine/registration/component_registration.h"
