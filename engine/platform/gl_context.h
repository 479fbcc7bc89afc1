// Whether OpenGL calls can run now: resource loads that upload to the GPU ask before their first
// call, since a call without a current context does nothing at best.
#pragma once

// True while the engine's window exists and an OpenGL context is current on this thread.
bool gl_context_current();
