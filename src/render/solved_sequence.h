// What the game shows once the board is solved.
#pragma once

#include "app/game_context.h"

// After the solving click: waits for a frame at rest, shows the whole picture with the
// solved strip, holds it, then a left press asks for a new picture.
void stepSolvedSequence(GameContext& game);
