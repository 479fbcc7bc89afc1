// What the editor's buttons and the renderer's stop do to the running engine: an object replaced by
// a fresh instance of its archetype, and the way back from play to editing.
#pragma once

struct EngineState;
class Object;
class ResourceManager;

// Replaces object by a new instance of the archetype named its m_archetype_name + ".arch" in the
// object's scene and points object at it: the old object is destroyed at the end of the frame,
// the new one takes its parent, world position and world rotation, and keeps the archetype's
// scale. An unknown archetype leaves the object unchanged (false); an archetype that yields no
// object reports as instantiate does, and object becomes null.
bool reload_from_archetype(ResourceManager& resources, Object*& object);

// Back from play to editing: editor flags 8 and 16 are set, the mode becomes editing, the
// selections are cleared and, when the engine has a current session, it is loaded again from its
// file (run state 4). The renderer calls it when the play scene has no camera.
void stop_play(EngineState& engine);
