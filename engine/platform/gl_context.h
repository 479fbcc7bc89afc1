// Whether OpenGL calls can run now: resource loads that upload to the GPU ask before their first
// call, since a call without a current context does nothing at best.
#pragma once

// True while the engine's window exists and an OpenGL context is current on this thread.
bool gl_context_current();

// A program that builds resources without a window on purpose (the content writers, which only
// name the images, meshes and fonts their files refer to) says so: a load that needs a context
// then fails without a warning, and a particle effect is not made (nor its handle's use reported),
// as without one otherwise.
void set_headless(bool headless);
bool headless();
