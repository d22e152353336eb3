// The game's states and the frame loop's working record.
#pragma once

#include <cstdint>

#include "board/board.h"

struct SDL_Surface;

// Stored as a signed 32-bit integer. The loop ends for any value of 0 or less, and the
// dispatch treats any value of 5 or more as StatePlay.
enum GameState : int32_t {
  StateQuit = 0,
  StateChoosePicture = 1,
  StateNoPicture = 2,
  StateFitPicture = 3,
  StateDeal = 4,
  StatePlay = 5,
};

// The phases of the solved sequence (GameContext::solvedPhase).
// Not solved: clicks move tiles and the right button peeks.
inline constexpr int32_t kPlaying = 0;
// The solving click was taken; the last slide is still moving or the frame is presenting.
inline constexpr int32_t kSolvedWaitingForRest = 1;
// The whole picture with the solved strip is on screen; each frame adds one, up to the end
// of the hold, so that a press made at once cannot skip the display.
inline constexpr int32_t kSolvedDisplayShown = 2;
// The hold is over: a left press asks for a new picture.
inline constexpr int32_t kSolvedHoldOver = 50;

struct GameContext {
  GameState state;
  // The back buffer holds something that must be presented at the end of this frame.
  bool needFlip;
  // Button number of the last press; 0 after any release or once a left press is used.
  int32_t heldButton;
  // Where the solved sequence stands: one of the phases below, or a frame of the hold
  // between kSolvedDisplayShown and kSolvedHoldOver.
  int32_t solvedPhase;
  // Frames spent on the no-picture screen.
  int32_t noPictureTicks;
  // The whole picture is on screen because the right button is held.
  bool peekShown;
  SDL_Surface* picture;      // owned; null until the first load
  SDL_Surface* bannerSheet;  // owned; the message strips, kept until exit
  uint32_t frameStart;       // SDL_GetTicks() at the start of this frame
  // Pointer position sampled at the start of this frame, or where the press that this
  // frame took was made.
  int32_t mouseX;
  int32_t mouseY;
  Board board;
};
