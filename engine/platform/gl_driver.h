// Keeps the OpenGL driver's shared objects loaded until the process ends, so that the leak
// checker of a sanitizer build can name the driver's own allocations at exit (and its
// suppressions match them) instead of reporting frames of a library already unloaded. Call it
// once a context was made (the driver is loaded then).
#pragma once

void keep_gl_driver_loaded();
