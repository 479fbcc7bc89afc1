// Mesh resource: an imported model (nodes, parts, materials, bones, animations).
#pragma once

#include "engine/resources/resource.h"

// Importing builds OpenGL buffers, so it needs the renderer; until the renderer provides it a
// load fails with a warning saying so.
class Mesh : public Resource
{
public:
    using Resource::Resource;
    bool do_load() override;
};
