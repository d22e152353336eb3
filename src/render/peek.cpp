/*
 * Shows the whole picture while the right button is held, then redraws the tiles once the button
 * is released.
 */
#include "render/peek.h"

#include <SDL.h>

#include "picture/surface.h"
#include "render/tiles.h"

void handlePeek(GameContext& game) {
  if (game.heldButton == SDL_BUTTON_RIGHT) {
    blitAt(screen, game.picture, 0, 0, nullptr);
    game.peekShown = true;
    game.needFlip = true;
  } else if (game.peekShown) {
    // The clear is needed because the blank is not drawn, so its cell must turn black again over
    // the picture.
    clearScreen();
    drawTiles(game.board, game.picture, screen);
    game.peekShown = false;
    game.needFlip = true;
  }
}
