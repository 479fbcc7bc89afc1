// "properties.h": the header the generated registration sources include by its bare name
// (engine/data/source/components_data.cpp and nodes_data.cpp; the game library, which compiles
// them, has this folder on its include path). It gathers what their lines expand into: the
// component lines (engine/registration/component_registration.h), the node lines
// (engine/behaviour_trees/node_registration.h) and the inspector's lines of both
// (engine/editor/inspector_registration.h, node_inspector_registration.h). The generated sources
// register every class with its inspector, so they sit above the editor; the registration headers
// below it know nothing of the editor.
#pragma once

#include "engine/behaviour_trees/node_registration.h"
#include "engine/editor/inspector_registration.h"
#include "engine/editor/inspectors/node_inspector_registration.h"
#include "engine/registration/component_registration.h"
