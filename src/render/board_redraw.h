// A presented frame of the board drawn with as little work as gives the same pixels.
#pragma once

#include <SDL.h>

#include "board/board.h"

// Leaves the back buffer exactly as clearing it to black and drawing every tile with
// drawTiles would. When the back buffer still holds the board as this last drew it (nothing
// else has drawn onto the screen since), only the areas of the tiles that moved, changed
// slot or changed piece are cleared and drawn again, clipped to those areas; otherwise, or
// when those areas cover much of the screen, all of it is.
void drawBoardFrame(const Board& board, SDL_Surface* picture);
