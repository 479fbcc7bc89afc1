// The OpenGL driver in the tests: the driver's settings for the tests' processes (gl_driver.cpp)
// and keep_gl_driver_loaded, which window fixtures call once a context was made.
#pragma once

#include "engine/platform/gl_driver.h"
