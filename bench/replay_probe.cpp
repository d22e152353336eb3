// A shim, loaded with LD_PRELOAD into the real game, that plays a scripted game and records
// what every presented frame showed, so that two builds, or two present paths, can be
// compared frame by frame. The game itself is unchanged.
//
// QUILBRACK_REPLAY_SCRIPT names a script; each line is
//   FRAME down|up BUTTON X Y     a mouse button event at (X, Y)
//   FRAME key SYM                a key press (283 is F2)
//   FRAME expose | quit          an expose or a quit event
// and the event is pushed just before the poll of frame FRAME (frames count the game's
// polls from 0), so it is taken in that very frame whatever the machine's speed.
// time() returns QUILBRACK_REPLAY_TIME (default 1), so the deal is the same on every run.
//
// QUILBRACK_REPLAY_OUT names the record: one line per presented frame,
//   FRAME WINDOW BACKBUFFER
// where WINDOW is a hash of the window's pixels as the X server holds them right after the
// flip (read on SDL's own connection once its requests are through), and BACKBUFFER a hash
// of the back buffer's; both hash the red, green and blue of every pixel, row by row, so
// equal hashes mean equal colours.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

template <typename Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

struct ScriptedEvent {
  long frame;
  SDL_Event event;
};

std::vector<ScriptedEvent> readScript() {
  std::vector<ScriptedEvent> events;
  const char* path = getenv("QUILBRACK_REPLAY_SCRIPT");
  if (path == nullptr) return events;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) {
    std::istringstream words(line);
    ScriptedEvent scripted{};
    std::string kind;
    if (!(words >> scripted.frame >> kind)) continue;
    SDL_Event& event = scripted.event;
    if (kind == "down" || kind == "up") {
      int button = 0, x = 0, y = 0;
      words >> button >> x >> y;
      event.type = kind == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      event.button.type = event.type;
      event.button.button = static_cast<Uint8>(button);
      event.button.state = kind == "down" ? SDL_PRESSED : SDL_RELEASED;
      event.button.x = static_cast<Uint16>(x);
      event.button.y = static_cast<Uint16>(y);
    } else if (kind == "key") {
      int sym = 0;
      words >> sym;
      event.type = SDL_KEYDOWN;
      event.key.type = SDL_KEYDOWN;
      event.key.state = SDL_PRESSED;
      event.key.keysym.sym = static_cast<SDLKey>(sym);
    } else if (kind == "expose") {
      event.type = SDL_VIDEOEXPOSE;
    } else if (kind == "quit") {
      event.type = SDL_QUIT;
    } else {
      continue;
    }
    events.push_back(scripted);
  }
  return events;
}

long polls = 0;

// FNV-1a over the red, green and blue bytes of every pixel.
struct Hash {
  uint64_t value = 1469598103934665603ull;
  void add(uint8_t byte) { value = (value ^ byte) * 1099511628211ull; }
  void addRgb(uint8_t r, uint8_t g, uint8_t b) {
    add(r);
    add(g);
    add(b);
  }
};

uint8_t channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  return static_cast<uint8_t>((pixel & mask) >> shift);
}

uint64_t hashWindow(SDL_Surface* surface) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) return 0;
  // SDL's own connection: once the flip's requests are through, the window holds the frame.
  Display* display = info.info.x11.display;
  XSync(display, False);
  XImage* image =
      XGetImage(display, info.info.x11.window, 0, 0, surface->w, surface->h, AllPlanes, ZPixmap);
  if (image == nullptr) return 0;
  Hash hash;
  for (int y = 0; y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      hash.addRgb(channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                  channel(pixel, image->blue_mask));
    }
  }
  XDestroyImage(image);
  return hash.value;
}

uint64_t hashSurface(SDL_Surface* surface) {
  Hash hash;
  SDL_LockSurface(surface);
  for (int y = 0; y < surface->h; ++y) {
    const Uint32* row =
        reinterpret_cast<const Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      Uint8 r, g, b;
      SDL_GetRGB(row[x], surface->format, &r, &g, &b);
      hash.addRgb(r, g, b);
    }
  }
  SDL_UnlockSurface(surface);
  return hash.value;
}

FILE* record() {
  static FILE* file = [] {
    const char* path = getenv("QUILBRACK_REPLAY_OUT");
    return path != nullptr ? std::fopen(path, "w") : nullptr;
  }();
  return file;
}

}  // namespace

extern "C" time_t time(time_t* out) {
  const char* fixed = getenv("QUILBRACK_REPLAY_TIME");
  const time_t now = fixed != nullptr ? static_cast<time_t>(atol(fixed)) : 1;
  if (out != nullptr) *out = now;
  return now;
}

extern "C" int SDL_PollEvent(SDL_Event* event) {
  static auto realPoll = real<int (*)(SDL_Event*)>("SDL_PollEvent");
  static const std::vector<ScriptedEvent> script = readScript();
  for (const ScriptedEvent& scripted : script) {
    if (scripted.frame == polls) {
      SDL_Event copy = scripted.event;
      SDL_PushEvent(&copy);
    }
  }
  ++polls;
  return realPoll(event);
}

extern "C" int SDL_Flip(SDL_Surface* surface) {
  static auto realFlip = real<int (*)(SDL_Surface*)>("SDL_Flip");
  const int result = realFlip(surface);
  if (FILE* out = record()) {
    std::fprintf(out, "%ld %016llx %016llx\n", polls - 1,
                 static_cast<unsigned long long>(hashWindow(surface)),
                 static_cast<unsigned long long>(hashSurface(surface)));
    std::fflush(out);
  }
  return result;
}
