/*
 * Drives the game one frame at a time and keeps what it presents, with helpers that feed input
 * through SDL's event queue. The constructor empties the queue and loads the banner sheet. frame()
 * hands the stored arguments to runFrame, copies the screen into shown when needFlip is set, then
 * calls presentFrame. Button events take the pointer position SDL reports, so movePointer must
 * come before pushButton.
 */
#include "support/frame_harness.h"

#include <cstring>

#include "app/frame_loop.h"
#include "picture/surface.h"

FrameHarness::FrameHarness() {
  drainEvents();
  game.state = StateChoosePicture;
  game.bannerSheet = loadPicture(QUILBRACK_ASSETS_DIR "/err.png");
  shown.assign(640 * 480, 0);
}

FrameHarness::~FrameHarness() {
  if (game.picture != nullptr) SDL_FreeSurface(game.picture);
  if (game.bannerSheet != nullptr) SDL_FreeSurface(game.bannerSheet);
  drainEvents();
}

int FrameHarness::frame() {
  // argv points into the strings of arguments and ends with a null pointer.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  presented = false;
  const int exitRequest = runFrame(game, static_cast<int>(arguments.size()), argv.data());
  // A frame that asks to exit skips presenting, so presented stays false and shown is unchanged.
  if (exitRequest != 0) return exitRequest;
  if (game.needFlip) {
    // The copy goes row by row because the screen's pitch may exceed 640 four-byte pixels. Without
    // needFlip, shown keeps the last picture.
    for (int32_t y = 0; y < 480; ++y) {
      std::memcpy(&shown[static_cast<size_t>(y) * 640],
                  static_cast<Uint8*>(screen->pixels) + y * screen->pitch, 640 * 4);
    }
  }
  presented = presentFrame(game);
  return 0;
}

void pushButton(Uint8 type, Uint8 button) {
  SDL_Event event{};
  event.type = type;
  event.button.type = type;
  event.button.button = button;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  // Where the pointer is, as SDL reports a button.
  int x = 0;
  int y = 0;
  SDL_GetMouseState(&x, &y);
  event.button.x = static_cast<Uint16>(x);
  event.button.y = static_cast<Uint16>(y);
  SDL_PushEvent(&event);
}

void pushKey(SDLKey key, SDLMod modifiers, Uint8 type) {
  SDL_Event event{};
  event.type = type;
  event.key.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  event.key.keysym.mod = modifiers;
  SDL_PushEvent(&event);
}

void pushEventOfType(Uint8 type) {
  SDL_Event event{};
  event.type = type;
  SDL_PushEvent(&event);
}

void movePointer(int32_t x, int32_t y) {
  SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
  SDL_PumpEvents();
  // Removing the motion events the warp produced keeps them out of the next frame.
  SDL_Event motion;
  while (SDL_PeepEvents(&motion, 1, SDL_GETEVENT, SDL_MOUSEMOTIONMASK) > 0) {
  }
}

void drainEvents() {
  SDL_PumpEvents();
  SDL_Event ignored;
  while (SDL_PeepEvents(&ignored, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0) {
  }
}
