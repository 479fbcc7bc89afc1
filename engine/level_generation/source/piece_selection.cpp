/*
 * Chooses the piece for one map cell, as a pair of numbers, from the eight cells around it.
 * select_piece looks up the tile of the cell and of each neighbour by pixel colour and reduces
 * every neighbour to solid or open. A non-wall cell in void mode then goes through void_rules,
 * which hands what it does not settle to common_rules; other cells go straight to common_rules.
 * Both are ordered lists where the first match wins, so moving a rule can change the result for
 * cells that fit several.
 */
#include "engine/level_data/piece_selection.h"

#include "engine/level_data/biome_data.h"
#include "engine/level_data/raw_texture.h"
#include "engine/utils/random.h"

namespace
{
// The order must match the rows of the offsets table in select_piece, and neighbour_count must
// stay last because it sizes the arrays.
enum Neighbour
{
    UL,
    U,
    UR,
    L,
    R,
    DL,
    D,
    DR,
    neighbour_count
};

struct Surroundings
{
    const TileData* tile[neighbour_count] = {};
    // Solid is relative to the cell being decided: a ground tile that is no wall is open to a wall
    // cell but can be solid to a floor cell.
    bool solid[neighbour_count] = {};

    bool s(Neighbour n) const { return solid[n]; }
    bool open(Neighbour n) const { return !solid[n]; }
    // Whether the (open, so existing) neighbour's tile is named exactly "Hole".
    bool hole(Neighbour n) const { return tile[n] != nullptr && tile[n]->m_name == "Hole"; }
};

PieceChoice random_interior()
{
    // Draws anew on each call, so the same surroundings can give any second number from 0 to 3.
    return {5, next_random() % 4};
}

PieceChoice common_rules(const Surroundings& n)
{
    if (n.open(UL) && n.open(U) && n.open(L))
        return {0, 3};
    if (n.open(UR) && n.open(R) && n.open(U))
        return {0, 0};
    if (n.open(DR) && n.open(D) && n.open(R))
        return {0, 1};
    if (n.open(DL) && n.open(L) && n.open(D))
        return {0, 2};
    if (n.open(U) && (n.open(UL) || n.open(UR)))
        return {2, 0};
    if (n.open(R) && (n.open(UR) || n.open(DR)))
        return {2, 1};
    // The same as D open together with DR or DL open, the pattern of the other edge rules.
    if (!(n.s(D) || (n.s(DR) && n.s(DL))))
        return {2, 2};
    if (n.s(L) && n.open(UL) && n.s(U))
        return {1, 3};
    if (n.open(L) && (n.open(DL) || n.open(UL)))
        return {2, 3};
    if (n.open(UR) && n.s(R) && n.s(U))
        return {1, 0};
    if (n.open(DR) && n.s(D) && n.s(R))
        return {1, 1};
    if (n.open(DL) && n.s(L) && n.s(D))
        return {1, 2};
    if (n.open(U))
        return {2, 0};
    if (n.open(R))
        return {2, 1};
    if (n.open(D))
        return {2, 2};
    // U, R and D are solid by now. If L is too, an open diagonal would have matched one of the {1,
    // ...} rules above, so all eight neighbours are solid.
    if (n.s(L))
        return random_interior();
    return {2, 3};
}

PieceChoice void_rules(const Surroundings& n)
{
    if (n.s(UL) && n.open(U) && n.open(L))
        return {1, 1};
    // DR is left out of the test because it decides the result: solid gives {1, 3}, open means
    // nothing solid around the cell.
    if (n.open(UL) && n.open(U) && n.open(UR) && n.open(L) && n.open(R) && n.open(DL) && n.open(D))
        return n.s(DR) ? PieceChoice{1, 3} : random_interior();
    if (n.s(UR) && n.open(U) && n.open(R))
        return {1, 2};
    if (n.s(DR) && n.open(D) && n.open(R))
        return {1, 3};
    if (n.s(DL) && n.open(L) && n.open(D))
        return {1, 0};
    if ((n.s(UL) || n.s(L)) && n.open(R) && n.open(UR) && n.open(DR) && n.open(U) && n.open(D))
    {
        if (n.hole(U))
            return {4, 1};
        if (n.hole(D))
            return {3, 3};
        return {2, 1};
    }
    if (n.open(U) && n.open(UL) && n.open(UR) && n.open(L) && n.open(R))
    {
        if (n.hole(L))
            return {4, 0};
        if (n.hole(R))
            return {3, 2};
        return {2, 0};
    }
    const bool below_solid = n.s(D) || n.s(DR) || n.s(DL);
    const bool left_solid = n.s(L) || n.s(DL);
    const bool above_solid = n.s(UL) || n.s(U) || n.s(L);
    bool skip_to_corners = false;
    // above_solid includes L, so left_solid can only come from DL here.
    if (below_solid && left_solid && !above_solid)
        return {0, 3};
    if (below_solid && left_solid)
        skip_to_corners = true;
    else if (!below_solid && n.s(L))
        skip_to_corners = true;
    else if (!below_solid && n.open(L) && n.open(R))
    {
        if (n.hole(R))
            return {4, 2};
        if (n.hole(L))
            return {3, 0};
        return {2, 2};
    }
    // L is open whenever this is reached without the skip, so the test amounts to the whole upper
    // left being open.
    if (!skip_to_corners && n.open(UL) && n.open(U))
    {
        if (n.s(D))
            return {0, 3};
        if (n.hole(D))
            return {4, 3};
        if (n.hole(U))
            return {3, 1};
        return {2, 3};
    }
    if (n.open(UR) && n.open(R) && n.open(U))
        return {0, 0};
    if (n.open(DR) && n.open(D) && n.open(R))
        return {0, 1};
    if (n.open(DL) && n.open(L) && n.open(D))
        return {0, 2};
    return common_rules(n);
}
} // namespace

PieceChoice select_piece(const RawTextureHandler& map, const LevelGenerationData& data, int x, int y)
{
    static constexpr int offsets[neighbour_count][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                                        {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
    const TileData* own = find_tile_by_color(data, map.get_pixel(x, y));
    const bool wall = own != nullptr && own->is_wall();
    const bool own_void = own != nullptr && own->m_void_mode;
    Surroundings n;
    for (int i = 0; i < neighbour_count; ++i)
    {
        const TileData* tile = find_tile_by_color(data, map.get_pixel(x + offsets[i][0], y + offsets[i][1]));
        n.tile[i] = tile;
        // A neighbour without a tile counts as solid, so no edge is formed against it.
        if (tile == nullptr)
            n.solid[i] = true;
        else if (wall)
            n.solid[i] = tile->is_wall();
        else
            n.solid[i] = tile->m_ground && !(own_void && tile->m_void_mode);
    }
    if (!wall && own_void)
        return void_rules(n);
    return common_rules(n);
}
