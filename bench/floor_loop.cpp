// The floors that the real game's figures are measured against: the game's window on the
// game's present path, and nothing of the game. bench/measure_peers.py runs it and reads the
// process's CPU time at the marks it prints.
//   floor_loop
// 1. Opens the 640 x 480 window, prints "mapped", and waits 2 s (one poll and a 20 ms
//    delay per frame) for the window system to settle.
// 2. "fill start": 40 frames that fill the screen and flip it, paced at 20 ms; "fill end".
//    The least a one-tile move of 40 frames can cost on this present path.
// 3. "idle start": 10 s of a bare 20 ms loop (one poll and the delay per frame); "idle end".
//    The least an idle game can cost. Then "periods MEDIAN P99": how far apart, in
//    milliseconds, the frames of that loop started: what the machine gives a 20 ms loop.
#include <SDL.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/present_path.h"

namespace {

void mark(const char* what) {
  std::printf("%s\n", what);
  std::fflush(stdout);
}

double nowMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Returns the periods between the starts of its frames.
std::vector<double> idleFor(Uint32 milliseconds) {
  std::vector<double> periods;
  double previous = nowMilliseconds();
  const Uint32 start = SDL_GetTicks();
  SDL_Event event;
  while (SDL_GetTicks() - start < milliseconds) {
    const double now = nowMilliseconds();
    periods.push_back(now - previous);
    previous = now;
    const Uint32 frameStart = SDL_GetTicks();
    SDL_PollEvent(&event);
    const Uint32 elapsed = SDL_GetTicks() - frameStart;
    SDL_Delay(elapsed < 20 ? 20 - elapsed : 0);
  }
  periods.erase(periods.begin());
  return periods;
}

}  // namespace

int main(int, char**) {
  preferPlainPresentation();
  if (SDL_Init(SDL_INIT_VIDEO) < 0) return 1;
  SDL_Surface* screen = SDL_SetVideoMode(640, 480, 32, SDL_DOUBLEBUF);
  if (screen == nullptr) return 1;
  SDL_WM_SetCaption("Quilbrack floor", nullptr);
  mark("mapped");
  idleFor(2000);

  mark("fill start");
  SDL_Event event;
  for (int frame = 0; frame < 40; ++frame) {
    const Uint32 frameStart = SDL_GetTicks();
    SDL_PollEvent(&event);
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, frame % 2 ? 255 : 0));
    SDL_Flip(screen);
    const Uint32 elapsed = SDL_GetTicks() - frameStart;
    SDL_Delay(elapsed < 20 ? 20 - elapsed : 0);
  }
  mark("fill end");

  idleFor(1000);
  mark("idle start");
  std::vector<double> periods = idleFor(10000);
  mark("idle end");
  std::sort(periods.begin(), periods.end());
  std::printf("periods %.2f %.2f\n", periods[periods.size() / 2],
              periods[std::min(periods.size() - 1, periods.size() * 99 / 100)]);
  std::fflush(stdout);
  SDL_Quit();
  return 0;
}
