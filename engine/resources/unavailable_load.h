// The load of resource classes whose subsystem (renderer, audio) does not give them one yet.
#pragma once

class Resource;

// Warns "Resource " + name + " could not be loaded: " + kind + " loading is not available yet"
// and gives false, so the resource stays not loaded and is tried again on its next use.
bool load_not_available(const Resource& resource, const char* kind);
