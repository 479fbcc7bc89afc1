// Piece selection: which piece kind and quarter-turn a cell gets from its eight neighbours.
#include "level_generation_fixture.h"

#include "engine/level_data/piece_selection.h"

#include <set>

namespace
{
class PieceSelection : public LevelGenerationTest
{
};
} // namespace

TEST_F(PieceSelection, CentreCellOfSmallMapsGetsThePieceItsNeighboursCallFor)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> rows;
        PieceChoice expected;
    } cases[] = {
        // Wall cells: open neighbours are the ones that are no wall.
        {"wall, open UL U L", {"GGW", "GWW", "WWW"}, {0, 3}},
        {"wall, only U open", {"WGW", "WWW", "WWW"}, {2, 0}},
        {"wall, only UR open", {"WWG", "WWW", "WWW"}, {1, 0}},
        {"wall, only DL open", {"WWW", "WWW", "GWW"}, {1, 2}},
        {"wall, open DR D R", {"WWW", "WWG", "WGG"}, {0, 1}},
        // Ground cells: open neighbours are the tiles without ground.
        {"ground, hole on the right", {"GGG", "GGH", "GGG"}, {2, 1}},
        {"ground, hole below", {"GGG", "GGG", "GHG"}, {2, 2}},
        {"ground, only DR a hole", {"GGG", "GGG", "GGH"}, {1, 1}},
        // Void cells: void neighbours are open.
        {"void, L solid, U a hole, R UR DR D open", {"HHV", "GVV", "GVV"}, {4, 1}},
        {"void, all open but DR", {"VVV", "VVV", "VVG"}, {1, 3}},
        {"void, UL solid, U and L open", {"GVV", "VVG", "VGG"}, {1, 1}},
        {"void, the row above, L and R open, L a hole", {"VVV", "HVV", "GGG"}, {4, 0}},
        {"void, D and DL solid, UL U L open, R solid", {"VVV", "VVG", "GGG"}, {0, 3}},
        {"void, the row above solid, the rest open", {"GGG", "VVV", "VVV"}, {2, 2}},
        {"void, UL U open, D solid, L DL open", {"VVV", "VVG", "VGG"}, {0, 3}},
    };
    for (const Case& c : cases)
    {
        const RawTextureHandler map = make_map(c.rows);
        EXPECT_EQ(select_piece(map, data(), 1, 1), c.expected) << c.what;
    }
}

TEST_F(PieceSelection, SolidSurroundingsGiveARandomInteriorPiece)
{
    // Every neighbour solid, inside the map or beyond its edge.
    for (const std::vector<std::string>& rows :
         {std::vector<std::string>{"WWW", "WWW", "WWW"}, std::vector<std::string>{"G"}})
    {
        const RawTextureHandler map = make_map(rows);
        const int centre = rows.size() == 1 ? 0 : 1;
        std::set<int> rotations;
        for (int i = 0; i < 40; ++i)
        {
            const PieceChoice piece = select_piece(map, data(), centre, centre);
            EXPECT_EQ(piece.m_kind, 5);
            rotations.insert(piece.m_rotation);
        }
        EXPECT_EQ(rotations, (std::set<int>{0, 1, 2, 3}));
    }
}
