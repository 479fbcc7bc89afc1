#include "engine/resources/mesh.h"

#include "engine/resources/unavailable_load.h"

bool Mesh::do_load()
{
    return load_not_available(*this, "mesh");
}
