// The combat side of the shipped content: the enemies that burst into bullets or throw the player
// back, with the seeds they grow from, and the second tutorial level's arena with its waves,
// walls, bell, cycling thorns and sap blobs.
#pragma once

class BossLife;
class ObjectManager;
class ResourceManager;
class Scene;

// Writes "bullet.arch", "beefy.arch", "maxion.arch", "knockback.arch" and their seeds. The
// archetypes they drop ("token.arch", "arrows.arch") are written before.
void write_combat_archetypes(ResourceManager& resources, ObjectManager& manager);

// Writes "arena spawner.arch": the arena's spawner with its two spawn points, which the struck
// bell makes in the yard. The enemies ("minion.arch", "beefy.arch") and the heart ("heart.arch")
// are written before.
void write_arena_spawner_archetype(ResourceManager& resources, ObjectManager& manager);

// The boss's seeds that it keeps but does not throw: the beefy, maxion and knockback seeds.
void set_kept_seeds(ResourceManager& resources, BossLife& boss);

// The arena in the east of the second tutorial level: a walled yard whose spawner, made when a
// weapon strikes the bell, sends waves of minions and beefy enemies, a gate that the bell opens, walls that
// close behind the player while the enemies inside live, thorns that come and go before it and sap blobs on
// the way that slow the player down.
void add_arena(ResourceManager& resources, Scene& scene);

// Where the arena's bell, gate and yard are, for the play-through.
inline constexpr const char* arena_bell_name = "arena bell";
inline constexpr const char* arena_name = "arena";
inline constexpr const char* arena_spawner_name = "arena spawner";
