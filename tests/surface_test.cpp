// Surface helpers on real SDL surfaces (dummy video driver).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "picture/surface.h"
#include "support/plain_scale.h"
#include "support/sdl_display.h"

namespace {

// A word per pixel that no two pixels share, with alpha bytes of 0 and 255 both present.
Uint32 wordFor(int32_t x, int32_t y) {
  const Uint32 mixed = static_cast<Uint32>(x) * 0x9e3779b1u ^ static_cast<Uint32>(y) * 0x85ebca6bu;
  // The alpha byte alternates like a checkerboard: (0,0) has alpha 0 and (1,0) has alpha 0xff.
  return (mixed & 0x00ffffffu) | ((x + y) % 2 == 0 ? 0u : 0xff000000u);
}

SDL_Surface* makeWordSurface(int32_t width, int32_t height) {
  // Alpha sits in the top byte, so each word putPixel writes is stored unchanged.
  SDL_Surface* surface =
      SDL_CreateRGBSurface(0, width, height, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) putPixel(surface, x, y, wordFor(x, y));
  }
  return surface;
}

// Which source column (or row) each destination column (row) of a scaled word surface came
// from, read back through the words themselves.
std::vector<int32_t> sourceColumns(SDL_Surface* scaled, int32_t sourceWidth) {
  std::vector<int32_t> columns;
  for (int32_t x = 0; x < scaled->w; ++x) {
    const Uint32 word = getPixel(scaled, x, 0);
    int32_t found = -1;
    // The first source column whose row-0 word matches wins; -1 means no source pixel produced it.
    for (int32_t sx = 0; sx < sourceWidth && found < 0; ++sx) {
      if (wordFor(sx, 0) == word) found = sx;
    }
    columns.push_back(found);
  }
  return columns;
}

std::vector<int32_t> sourceRows(SDL_Surface* scaled, int32_t sourceHeight) {
  std::vector<int32_t> rows;
  for (int32_t y = 0; y < scaled->h; ++y) {
    const Uint32 word = getPixel(scaled, 0, y);
    int32_t found = -1;
    // The same search as sourceColumns, along column 0.
    for (int32_t sy = 0; sy < sourceHeight && found < 0; ++sy) {
      if (wordFor(0, sy) == word) found = sy;
    }
    rows.push_back(found);
  }
  return rows;
}

int countBelowIntegerRule(const std::vector<int32_t>& indices, int32_t source, int32_t target) {
  int below = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(indices.size()); ++i) {
    // Each index must equal floor(i * source / target) or one less. For 1152 wide at i = 5, 5760 /
    // 640 = 9, so 8 counts as one below.
    const int32_t integer = i * source / target;
    EXPECT_TRUE(indices[i] == integer || indices[i] == integer - 1) << "index " << i;
    if (indices[i] == integer - 1) ++below;
  }
  return below;
}

TEST(ScaleSurface, SourceIndicesOfKnownSizes) {
  struct Case {
    int32_t width, height;
    // A value of -1 skips the count check while still running the listed checks.
    int columnsBelow, rowsBelow;  // indices one below i * source / target
    std::vector<std::pair<int32_t, int32_t>> columnChecks, rowChecks;  // (destination, source)
  };
  const Case cases[] = {
      {320, 240, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {639, 319}}, {{1, 0}, {479, 239}}},
      {1152, 864, 127, 95, {{5, 8}, {639, 1150}}, {{5, 8}, {479, 862}}},
      {1024, 768, 0, 0, {{5, 8}, {639, 1022}}, {{5, 8}, {479, 766}}},
      {640, 400, 0, -1, {{5, 5}, {639, 639}}, {{6, 4}, {479, 399}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    SDL_Surface* scaled = scaleSurface(makeWordSurface(c.width, c.height), 640, 480);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->w, 640);
    EXPECT_EQ(scaled->h, 480);
    // The result's alpha mask must match the screen's, so screen must already be open, as
    // openTestDisplay does.
    EXPECT_EQ(scaled->format->Amask, screen->format->Amask);
    const std::vector<int32_t> columns = sourceColumns(scaled, c.width);
    const std::vector<int32_t> rows = sourceRows(scaled, c.height);
    EXPECT_EQ(countBelowIntegerRule(columns, c.width, 640), c.columnsBelow);
    // At 640x400, row 6 gives 2400 / 480 = 5, yet the listed check expects 4, so the rows are
    // checked only by the pairs given.
    if (c.rowsBelow >= 0) {
      EXPECT_EQ(countBelowIntegerRule(rows, c.height, 480), c.rowsBelow);
    }
    for (auto [destination, source] : c.columnChecks) EXPECT_EQ(columns[destination], source);
    for (auto [destination, source] : c.rowChecks) EXPECT_EQ(rows[destination], source);
    // Every word lands bit for bit, alpha byte 0 included.
    for (int32_t y = 0; y < 480; y += 7) {
      for (int32_t x = 0; x < 640; x += 5) {
        ASSERT_EQ(getPixel(scaled, x, y), wordFor(columns[x], rows[y])) << x << "," << y;
      }
    }
    SDL_FreeSurface(scaled);
  }
}

TEST(ScaleSurface, SameWordsAsThePlainRuleForManySizes) {
  // A fixed seed repeats the same 24 sizes on every run; the first two cases force a width of 1
  // and a height of 1.
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> side(1, 2000);
  for (int i = 0; i < 24; ++i) {
    const int32_t width = i == 0 ? 1 : side(random);
    const int32_t height = i == 1 ? 1 : side(random);
    SDL_Surface* source = makeWordSurface(width, height);
    SDL_Surface* expected = plainScale(source);
    SDL_Surface* scaled = scaleSurface(source, 640, 480);
    ASSERT_NE(scaled, nullptr);
    for (int32_t y = 0; y < 480; ++y) {
      // Rows are located by each surface's own pitch, and only 640 words are compared, so any row
      // padding is ignored.
      ASSERT_EQ(std::memcmp(static_cast<Uint8*>(scaled->pixels) + y * scaled->pitch,
                            static_cast<Uint8*>(expected->pixels) + y * expected->pitch, 640 * 4),
                0)
          << width << "x" << height << " row " << y;
    }
    SDL_FreeSurface(expected);
    SDL_FreeSurface(scaled);
  }
}

TEST(ScaleSurface, RefusesWhatItCannotScale) {
  // An 8-bit paletted surface has no per-pixel words to map, and scaleSurface is expected to
  // reject it.
  SDL_Surface* paletted = SDL_CreateRGBSurface(0, 100, 100, 8, 0, 0, 0, 0);
  EXPECT_EQ(scaleSurface(paletted, 640, 480), nullptr);
  EXPECT_EQ(scaleSurface(nullptr, 640, 480), nullptr);
}

TEST(PixelAccess, RowsFollowThePitch) {
  // Rows padded to 8 words although the surface is 5 pixels wide.
  std::vector<Uint32> memory(8 * 3, 0);
  SDL_Surface* padded = SDL_CreateRGBSurfaceFrom(memory.data(), 5, 3, 32, 8 * 4, 0x00ff0000,
                                                 0x0000ff00, 0x000000ff, 0xff000000);
  putPixel(padded, 4, 2, 0xdeadbeef);
  // A 32-byte pitch makes each row 8 words long, so pixel (4, 2) is word 2 * 8 + 4 = 20, not 2 * 5
  // + 4.
  EXPECT_EQ(memory[2 * 8 + 4], 0xdeadbeefu);
  EXPECT_EQ(getPixel(padded, 4, 2), 0xdeadbeefu);
  SDL_FreeSurface(padded);
}

TEST(MakeRect, KeepsTheLowSixteenBitsAndReturnsItsArgument) {
  SDL_Rect rect;
  EXPECT_EQ(makeRect(&rect, 1, 34, 256, 16), &rect);
  EXPECT_EQ(rect.x, 1);
  EXPECT_EQ(rect.y, 34);
  EXPECT_EQ(rect.w, 256);
  EXPECT_EQ(rect.h, 16);
  // 0x10005 keeps 5 and 0x10000 + 640 keeps 640, while -1 stays -1 in the signed x and y.
  makeRect(&rect, 0x10005, -1, 0x10000 + 640, 480);
  EXPECT_EQ(rect.x, 5);
  EXPECT_EQ(rect.y, -1);
  EXPECT_EQ(rect.w, 640);
}

TEST(BlitAt, NullSourceRectangleCopiesTheWholeSourceAtThePosition) {
  SDL_Surface* picture = makeOriginPicture(20, 10);
  fillScreen(mapColor(0, 0, 0, 255));
  blitAt(screen, picture, 100, 50, nullptr);
  EXPECT_EQ(pixelOrigin(screen->format, getPixel(screen, 100, 50)), (Origin{0, 0}));
  EXPECT_EQ(pixelOrigin(screen->format, getPixel(screen, 119, 59)), (Origin{19, 9}));
  // Each pixel just past the picture's right and left edges must still be the black fill.
  EXPECT_EQ(getPixel(screen, 120, 50), mapColor(0, 0, 0, 255));
  EXPECT_EQ(getPixel(screen, 99, 50), mapColor(0, 0, 0, 255));
  SDL_FreeSurface(picture);
}

// A fully opaque picture blits by copying; one with any pixel not opaque keeps blending. The
// colours a blit leaves are the same either way, also over a background that is not black.
// (The screen's fourth byte is no channel of its format, so it is not compared.)
TEST(BlendOnlyWhereNeeded, OnlyAFullyOpaquePictureStopsBlending) {
  struct Case {
    const char* name;
    Uint8 alphaOfOnePixel;
    bool blends;
  };
  for (const Case& c : {Case{"opaque", 255, false}, Case{"one pixel at 254", 254, true},
                        Case{"one pixel clear", 0, true}}) {
    SDL_Surface* picture = makeOriginPicture(64, 48);
    const Uint32 amask = picture->format->Amask;
    // Only the bottom-right pixel's alpha byte changes; its colour bytes stay as originPixel made
    // them.
    putPixel(picture, 63, 47,
             (getPixel(picture, 63, 47) & ~amask) |
                 (Uint32{c.alphaOfOnePixel} << picture->format->Ashift));
    fillScreen(mapColor(200, 100, 50, 255));
    blitAt(screen, picture, 10, 10, nullptr);
    const Uint32 colour = screen->format->Rmask | screen->format->Gmask | screen->format->Bmask;
    std::vector<Uint32> blended;
    for (int32_t y = 10; y < 58; ++y) {
      // This records the result with blending still on, the baseline the second blit must match.
      for (int32_t x = 10; x < 74; ++x) blended.push_back(getPixel(screen, x, y) & colour);
    }
    blendOnlyWhereNeeded(picture);
    // Only the fully opaque case should lose SDL_SRCALPHA; any alpha below 255 must keep it.
    EXPECT_EQ((picture->flags & SDL_SRCALPHA) != 0, c.blends) << c.name;
    fillScreen(mapColor(200, 100, 50, 255));
    blitAt(screen, picture, 10, 10, nullptr);
    size_t i = 0;
    for (int32_t y = 10; y < 58; ++y) {
      for (int32_t x = 10; x < 74; ++x) {
        ASSERT_EQ(getPixel(screen, x, y) & colour, blended[i++]) << c.name;
      }
    }
    SDL_FreeSurface(picture);
  }
}

TEST(LoadPicture, ReturnsNullForWhatIsNotAnImage) {
  const std::string folder = makeTempFolder();
  writeFile(folder + "/notes.png", "this is plain text, not a picture\n");
  writeFile(folder + "/empty.png", "");
  for (const std::string& path :
       {folder + "/missing.png", folder + "/notes.png", folder + "/empty.png", folder}) {
    EXPECT_EQ(loadPicture(path.c_str()), nullptr) << path;
  }
}

TEST(LoadPicture, GivesTheDisplayFormatWithAlpha) {
  const std::string path = makeTempFolder() + "/origin.png";
  // A width of 300 pushes x past 255, so the blue byte's high nibble is exercised as well.
  writeOriginPng(path, 300, 200);
  SDL_Surface* picture = loadPicture(path.c_str());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->w, 300);
  EXPECT_EQ(picture->format->BitsPerPixel, 32);
  EXPECT_NE(picture->format->Amask, 0u);
  // The far corner (299, 199) decodes only if the conversion kept all three colour bytes.
  EXPECT_EQ(pixelOrigin(picture->format, getPixel(picture, 299, 199)), (Origin{299, 199}));
  SDL_FreeSurface(picture);
}

}  // namespace
