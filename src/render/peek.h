// The right-button peek: the whole picture in place of the tiles.
#pragma once

#include "app/game_context.h"

// While the right button is held the whole picture is shown, every frame; when the peek
// ends the tiles are drawn again where they have got to.
void handlePeek(GameContext& game);
