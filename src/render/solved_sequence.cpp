#include "render/solved_sequence.h"

#include <SDL.h>

#include "picture/banner.h"
#include "picture/surface.h"

void stepSolvedSequence(GameContext& game) {
  if (game.solvedPhase == kSolvedWaitingForRest) {
    // Something moved or was exposed this frame: wait for a frame at rest.
    if (game.needFlip) return;
    blitAt(screen, game.picture, 0, 0, nullptr);
    drawStrip(game.bannerSheet, kSolvedStripTop);
    game.solvedPhase = kSolvedDisplayShown;
    game.needFlip = true;
  } else if (game.solvedPhase < kSolvedHoldOver) {
    ++game.solvedPhase;
  } else if (game.heldButton == SDL_BUTTON_LEFT) {
    game.solvedPhase = kPlaying;
    game.state = StateChoosePicture;
  }
}
