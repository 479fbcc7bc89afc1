// Loads that cannot run: resource classes whose subsystem (fonts, audio) does not give them a
// load yet, and GPU uploads asked for while no OpenGL context is current.
#pragma once

class Resource;

// Warns "Resource " + name + " could not be loaded: " + kind + " loading is not available yet"
// and gives false, so the resource stays not loaded and is tried again on its next use.
bool load_not_available(const Resource& resource, const char* kind);

// True when an OpenGL context is current. Otherwise warns "Resource " + name + " could not be
// loaded: no OpenGL context is current" and gives false; the caller's load then fails, so the
// resource stays not loaded and is tried again on its next use (headless tools and tests build
// materials and meshes without a window).
bool gl_context_ready_for(const Resource& resource);
