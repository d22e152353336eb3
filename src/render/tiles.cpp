#include "render/tiles.h"

#include "picture/surface.h"
#include "render/board_redraw.h"
#include "render/slide.h"

void clearScreen() {
  fillScreen(mapColor(0, 0, 0, 255));
}

void drawTiles(const Board& board, SDL_Surface* source, SDL_Surface* destination) {
  for (const Tile& tile : board) {
    // The blank is never drawn: its cell shows the black of the clear.
    if (tile.piece == kBlankPiece) continue;
    blitAt(destination, source, tile.x, tile.y,
           makeRect(&scratchRect, homeX(tile.piece), homeY(tile.piece), kTileDrawWidth,
                    kTileDrawHeight));
  }
}

void animateBoard(GameContext& game) {
  if (stepSlide(game.board)) game.needFlip = true;
  // The back buffer ends every frame cleared to black, also when nothing is presented (the
  // window keeps showing the frame presented last), with the tiles drawn on it when this
  // frame is presented. An expose earlier in the frame asks for them as much as a moving
  // tile does. How little is drawn to get there is drawBoardFrame's business.
  if (game.needFlip) {
    drawBoardFrame(game.board, game.picture);
  } else {
    clearScreen();
  }
}
