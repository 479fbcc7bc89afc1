// Name-only resources: files listed in a table of their own without any data of the resource
// system. Their load and unload are Resource's, which do nothing and succeed.
#pragma once

#include "engine/resources/resource.h"

// An image file listed a second time, as a name without image data: its users (the sky box
// faces, the editor's icons) read the file themselves.
class TextureDummy : public Resource
{
public:
    using Resource::Resource;
};

// An animation file of a mesh ("<stem>.anim.<name>.<ext>"), found by the mesh when it loads.
class AnimDummy : public Resource
{
public:
    using Resource::Resource;
};
