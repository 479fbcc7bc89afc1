// The models of the shipped content's characters and pick-ups: the enemies, the boss, the seeds
// it throws, the bow, the arrows, the heart, the potion, the coins, the arena's bell and sap, the
// hub's vendor and rock, and the bullets of the beefy enemy's burst.
// Each is a model of scripts/make_meshes.py, "<kind>.dae", of parts in their own colours; the
// enemies' models have the wake and walk animations their behaviour plays.
#pragma once

#include <glm/vec4.hpp>

#include <cstddef>
#include <filesystem>
#include <string>

class Model;
class Object;
class ResourceManager;

// Writes the images that colour the enemies' and the boss's bodies, "<kind>_body.png", into the
// textures folder.
void write_character_images(const std::filesystem::path& textures);

// Gives object the model of kind ("minion", "boss", "seed", "heart", "coin", ...) with one
// material per part in its colours. The body of an enemy or of the boss takes its colour from its
// image under a white material: the hurt blinks tint that first material and leave it white.
Model* add_character_model(ResourceManager& resources, Object* object, const std::string& kind);

// The same with part number part in colour instead (a seed's band in its enemy's colour).
Model* add_character_model(ResourceManager& resources, Object* object, const std::string& kind,
                           std::size_t part, glm::vec4 colour);

// A coin of kind "coin" in colour, its emblem lighter.
Model* add_coin_model(ResourceManager& resources, Object* object, glm::vec4 colour);
