// Tile piece selection: which mesh piece (kind) and which quarter-turn (rotation) a wall, ground
// or void-mode cell gets, from the tiles of its eight neighbours in the tile map. Straight edges,
// outer and inner corners turn towards the open side; a cell surrounded by solid neighbours gets a
// random interior piece.
#pragma once

struct LevelGenerationData;
class RawTextureHandler;

// Kinds: 0 outer corner, 1 inner corner, 2 edge, 3 and 4 the void-mode pieces beside holes,
// 5 interior. Rotation 0 to 3 (a yaw of pi, pi/2, 0 or 3pi/2).
struct PieceChoice
{
    int m_kind = 0;
    int m_rotation = 0;
    bool operator==(const PieceChoice&) const = default;
};

// The piece of cell (x, y). Neighbours outside the map, or without a matching tile, count as
// solid. For a wall cell a neighbour is solid when it is no tile or a wall; for any other cell
// when it is no tile, or a ground tile unless both tiles are in void mode. A cell without a tile
// is treated as a plain (not wall, not void) cell.
PieceChoice select_piece(const RawTextureHandler& map, const LevelGenerationData& data, int x, int y);
