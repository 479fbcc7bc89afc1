// The frame's output step while the deferred renderer is not built: closes the ImGui frame,
// clears the window and swaps its buffers. The scene passes and the drawing of ImGui's lists
// join this step when the renderer lands.
#pragma once

void present_frame();
