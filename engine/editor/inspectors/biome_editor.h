// The biome data editor: the inspector view of the engine's LevelGenerationData, drawn by the
// LevelGenerationProperties component. Edits change the record in place; "Save" writes the master
// biome file, "ReLoad" throws unsaved edits away, and a tile's colour change rewrites the tile
// maps and saves at once.
#pragma once

#include <string>

class BiomeHandler;
class BiomeProp;
class Scene;
class TileData;
struct LevelGenerationData;

// "ReLoad", "Save" and the tab bar "Biome Sections" with "Biomes", "Tiles" and "Ground"; true when
// something changed.
bool show_biome_data_editor(LevelGenerationData& data, Scene& scene);
bool show_biomes_tab(LevelGenerationData& data, Scene& scene);
bool show_tiles_tab(LevelGenerationData& data);
bool show_ground_tab(LevelGenerationData& data);
bool show_biome_editor(BiomeHandler& biome, Scene& scene);
bool show_tile_editor(TileData& tile, LevelGenerationData& data);
// The prop's fields; reports no change.
bool show_prop_editor(BiomeProp& prop);

// The text field "Name" shared by every biome and tile: typing fills one buffer, and Enter renames
// the entry whose field is being drawn. True when name changed.
bool show_shared_name_field(std::string& name);
// The shared buffer of that field.
std::string& shared_name_buffer();
