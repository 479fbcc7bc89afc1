// The frame's render step: the engine's renderer draws the current scene and presents it.
#pragma once

// Graphics::render of the engine's renderer with the current scene. Without a current scene
// (between levels) the window is cleared, the editor's windows are drawn over it and it is
// swapped, so that the ImGui frame is still closed.
void present_frame();
