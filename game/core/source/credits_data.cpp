#include "game/core/credits_data.h"

// Team members' names stand between "<" and ">", followed by their roles, one line each.
const std::vector<std::vector<std::string>> credit_source = {
    {"Director:", "Imre Kastell"},
    {"Mentor:", "Odile Varga"},
    {"DEVELOPMENT TEAM:"},
    {"<Tamsin Orlo>", "Gameplay/Level Designer"},
    {"<Bruno Feyer>", "Gameplay/Level Designer"},
    {"<Lia Montar>", "Gameplay/Level Designer"},
    {"<Pavel Ruskin>", "Gameplay Programmer"},
    {"<Nerea Cobo>", "Gameplay/AI Programmer"},
    {"<Jonas Wiel>", "Gameplay/Generalist Programmer"},
    {"<Aina Pradell>", "Designer", "Tools Programmer"},
    {"<Marco Istri>", "UI Programmer", "Menu Designer"},
    {"<Sol Beraun>", "Generalist Programmer", "Level Designer"},
    {"<Kai Dorenz>", "Engine/Generalist Programmer"},
    {"<Irene Valt>", "Engine/Graphics Programmer"},
    {"<Oskar Lindqvar>", "Engine/Physics/Tools Programmer"},
    {"<Carla Medrin>", "Producer", "Engine/Tools Programmer"},
    {"MUSIC BY", "Edu Sarri (The Hollow Pines)", "Marta Quell"},
    {"RAVELTO ARTISTS:"},
    {"Nil Aubert", "Greta Somm", "Hugo Palen", "Yara Tesk", "Dani Orvell"},
    {"EXTERNAL ARTIST:", "<Mika Stennard>", "Lead Animator"},
    {"SPECIAL THANKS:", "Ruth Caldo", "Viktor Aamund", "Elsa Morrow", "Teo Brandt", "Lucia Fenn"},
};
