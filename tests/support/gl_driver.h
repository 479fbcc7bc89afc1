// Keeps the OpenGL driver's shared objects loaded until the process ends, so that the leak
// checker can name the driver's own allocations at exit (and the suppressions match them).
#pragma once

void keep_gl_driver_loaded();
