// Loads that cannot run: GPU uploads asked for while no OpenGL context is current.
#pragma once

class Resource;

// True when an OpenGL context is current. Otherwise warns "Resource " + name + " could not be
// loaded: no OpenGL context is current" (but in a program that said it runs headless) and gives
// false; the caller's load then fails, so the resource stays not loaded and is tried again on its
// next use (headless tools and tests build materials and meshes without a window).
bool gl_context_ready_for(const Resource& resource);
