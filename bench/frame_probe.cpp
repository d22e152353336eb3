// A measuring shim, loaded with LD_PRELOAD into the real game by the benchmarks and the
// real-window tests. It writes one line per happening, in the order they happen, to the file
// named by QUILBRACK_FRAME_LOG, each with the monotonic time in microseconds (the clock of
// Python's time.monotonic()):
//   flip US                    a presented frame (SDL_Flip)
//   frame US                   the end of a frame (the pacing SDL_Delay, called once per frame)
//   pointer US X Y             the pointer position a frame sampled (SDL_GetMouseState)
//   event US TYPE DETAIL       an event the frame's poll delivered; DETAIL is the button of a
//                              mouse button event, the key of a key event, else 0
// QUILBRACK_FRAME_LOG_ONLY=flip logs the presented frames alone: a game at rest then writes
// nothing, and a measurement of its CPU time carries next to nothing of the probe's.
// The game itself is unchanged.
#include <SDL.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <string>

namespace {

bool flipsOnly() {
  static const bool only = [] {
    const char* kinds = getenv("QUILBRACK_FRAME_LOG_ONLY");
    return kinds != nullptr && std::string(kinds) == "flip";
  }();
  return only;
}

FILE* logFile() {
  static FILE* log = [] {
    const char* path = getenv("QUILBRACK_FRAME_LOG");
    FILE* file = path != nullptr ? std::fopen(path, "w") : nullptr;
    if (file != nullptr) setvbuf(file, nullptr, _IOLBF, 0);
    return file;
  }();
  return log;
}

long long nowMicros() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

template <typename Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int SDL_Flip(SDL_Surface* surface) {
  static auto realFlip = real<int (*)(SDL_Surface*)>("SDL_Flip");
  const int result = realFlip(surface);
  if (FILE* log = logFile()) std::fprintf(log, "flip %lld\n", nowMicros());
  return result;
}

extern "C" void SDL_Delay(Uint32 ms) {
  static auto realDelay = real<void (*)(Uint32)>("SDL_Delay");
  if (FILE* log = logFile(); log != nullptr && !flipsOnly()) {
    std::fprintf(log, "frame %lld\n", nowMicros());
  }
  realDelay(ms);
}

extern "C" Uint8 SDL_GetMouseState(int* x, int* y) {
  static auto realState = real<Uint8 (*)(int*, int*)>("SDL_GetMouseState");
  int sampledX = 0;
  int sampledY = 0;
  const Uint8 buttons = realState(&sampledX, &sampledY);
  if (x != nullptr) *x = sampledX;
  if (y != nullptr) *y = sampledY;
  if (FILE* log = logFile())
    std::fprintf(log, "pointer %lld %d %d\n", nowMicros(), sampledX, sampledY);
  return buttons;
}

extern "C" int SDL_PollEvent(SDL_Event* event) {
  static auto realPoll = real<int (*)(SDL_Event*)>("SDL_PollEvent");
  const int delivered = realPoll(event);
  FILE* log = logFile();
  if (delivered == 0 || event == nullptr || log == nullptr || flipsOnly()) return delivered;
  int detail = 0;
  if (event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_MOUSEBUTTONUP) {
    detail = event->button.button;
  } else if (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP) {
    detail = event->key.keysym.sym;
  }
  std::fprintf(log, "event %lld %d %d\n", nowMicros(), event->type, detail);
  return delivered;
}
