#include "render/board_redraw.h"

#include <algorithm>
#include <array>

#include "picture/surface.h"
#include "render/tiles.h"

namespace {

// What drawBoardFrame drew last, and the screen's draw count right after.
struct DrawnBoard {
  const SDL_Surface* screen = nullptr;
  const SDL_Surface* picture = nullptr;
  uint64_t draws = 0;
  Board board{};
};
DrawnBoard drawn;

bool sameTile(const Tile& a, const Tile& b) {
  return a.x == b.x && a.y == b.y && a.piece == b.piece;
}

// The pixels a tile covers, clipped to the screen; empty for the blank, which is not drawn.
SDL_Rect tileArea(const Tile& tile) {
  if (tile.piece == kBlankPiece) return SDL_Rect{0, 0, 0, 0};
  const int32_t left = std::max(tile.x, 0);
  const int32_t top = std::max(tile.y, 0);
  const int32_t right = std::min(tile.x + kTileDrawWidth, screen->w);
  const int32_t bottom = std::min(tile.y + kTileDrawHeight, screen->h);
  if (right <= left || bottom <= top) return SDL_Rect{0, 0, 0, 0};
  return SDL_Rect{static_cast<Sint16>(left), static_cast<Sint16>(top),
                  static_cast<Uint16>(right - left), static_cast<Uint16>(bottom - top)};
}

bool overlap(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

SDL_Rect bounds(const SDL_Rect& a, const SDL_Rect& b) {
  const int32_t left = std::min(a.x, b.x);
  const int32_t top = std::min(a.y, b.y);
  const int32_t right = std::max(a.x + a.w, b.x + b.w);
  const int32_t bottom = std::max(a.y + a.h, b.y + b.h);
  return SDL_Rect{static_cast<Sint16>(left), static_cast<Sint16>(top),
                  static_cast<Uint16>(right - left), static_cast<Uint16>(bottom - top)};
}

// The areas whose pixels can differ between two boards: where a tile that changed in any
// way was drawn, and where it is drawn now. Overlapping areas are merged.
struct Areas {
  std::array<SDL_Rect, 2 * kSlotCount> rects;
  int count = 0;

  void add(SDL_Rect area) {
    if (area.w == 0) return;
    for (int i = 0; i < count;) {
      if (overlap(rects[i], area)) {
        area = bounds(rects[i], area);
        rects[i] = rects[--count];
        i = 0;
      } else {
        ++i;
      }
    }
    rects[count++] = area;
  }

  int64_t pixels() const {
    int64_t total = 0;
    for (int i = 0; i < count; ++i) total += int64_t{rects[i].w} * rects[i].h;
    return total;
  }
};

}  // namespace

void drawBoardFrame(const Board& board, SDL_Surface* picture) {
  const bool onScreen =
      drawn.screen == screen && drawn.picture == picture && drawn.draws == screenDrawCount();
  Areas changed;
  if (onScreen) {
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
      if (sameTile(drawn.board[slot], board[slot])) continue;
      changed.add(tileArea(drawn.board[slot]));
      changed.add(tileArea(board[slot]));
    }
  }
  if (!onScreen || changed.pixels() * 2 > int64_t{screen->w} * screen->h) {
    clearScreen();
    drawTiles(board, picture, screen);
  } else {
    const Uint32 black = mapColor(0, 0, 0, 255);
    for (int i = 0; i < changed.count; ++i) {
      // Cleared and drawn as the whole screen would be, but only inside this area.
      SDL_SetClipRect(screen, &changed.rects[i]);
      fillScreenArea(changed.rects[i], black);
      drawTiles(board, picture, screen);
    }
    SDL_SetClipRect(screen, nullptr);
  }
  drawn = DrawnBoard{screen, picture, screenDrawCount(), board};
}
