// The slide step: how far drawn positions move each frame. Needs no display.
#include <gtest/gtest.h>

#include <vector>

#include "board/board.h"
#include "render/slide.h"

namespace {

TEST(Slide, OneAxisStepAndSnap) {
  struct Case {
    int32_t distance;  // coordinate minus home
    std::vector<int32_t> path;
  };
  const Case cases[] = {
      {0, {0}},    {3, {0}},      {-3, {0}},   {4, {0}},      {-4, {0}},
      {5, {1, 0}}, {-5, {-1, 0}}, {8, {4, 0}}, {-8, {-4, 0}},
  };
  constexpr int32_t kHome = 161;
  for (const Case& c : cases) {
    int32_t coordinate = kHome + c.distance;
    for (int32_t expected : c.path) {
      coordinate = stepToward(coordinate, kHome);
      EXPECT_EQ(coordinate - kHome, expected) << "from " << c.distance;
    }
  }
}

// Frames until stepSlide reports rest.
int framesToRest(Board& board) {
  int frames = 0;
  while (stepSlide(board)) ++frames;
  return frames;
}

TEST(Slide, JourneyLengths) {
  struct Case {
    int32_t columns;
    int32_t rows;
    int frames;
  };
  const Case cases[] = {{1, 0, 40}, {-1, 0, 40}, {0, 1, 30},  {0, -1, 30}, {1, 1, 40},
                        {2, 1, 80}, {1, 2, 60},  {3, 0, 120}, {0, 3, 90},  {2, 3, 90}};
  for (const Case& c : cases) {
    Board board{};
    resetBoard(board);
    board[0].x += c.columns * kCellWidth;
    board[0].y += c.rows * kCellHeight;
    EXPECT_EQ(framesToRest(board), c.frames) << c.columns << " columns, " << c.rows << " rows";
    EXPECT_EQ(board[0].x, homeX(0));
    EXPECT_EQ(board[0].y, homeY(0));
  }
}

TEST(Slide, HomeOnOneAxisMovesOnTheOtherAlone) {
  Board board{};
  resetBoard(board);
  board[6].y += 8;
  EXPECT_TRUE(stepSlide(board));
  EXPECT_EQ(board[6].x, homeX(6));
  EXPECT_EQ(board[6].y, homeY(6) + 4);
  EXPECT_TRUE(stepSlide(board));
  EXPECT_FALSE(stepSlide(board));
}

TEST(Slide, MoveReversedMidSlideTurnsAround) {
  Board board{};
  resetBoard(board);
  tryMove(board, 14);  // tile 14 heads right into slot 15
  for (int i = 0; i < 10; ++i) stepSlide(board);
  EXPECT_EQ(board[15].x, homeX(14) + 40);
  tryMove(board, 15);  // and straight back into slot 14
  EXPECT_EQ(board[14].piece, 14);
  EXPECT_EQ(framesToRest(board), 10) << "it turns where it is";
}

TEST(Slide, BlankRecordCanOutlastTheTiles) {
  // Three quick moves: 14 right, 10 down, 9 right. Each tile goes one cell, but the blank's
  // record goes from slot 15 to 14 to 10 to 9 still carrying slot 15's home, two columns
  // and a row away, and it keeps the board moving after every tile has arrived.
  Board board{};
  resetBoard(board);
  for (int32_t slot : {14, 10, 9}) tryMove(board, slot);
  ASSERT_EQ(board[9].piece, kBlankPiece);
  EXPECT_EQ(board[9].x, homeX(15));
  for (int frame = 0; frame < 40; ++frame) EXPECT_TRUE(stepSlide(board));
  for (int32_t slot : {10, 14, 15}) EXPECT_EQ(board[slot].x, homeX(slot)) << slot;
  EXPECT_EQ(framesToRest(board), 40) << "80 frames in all, for the blank alone";
}

}  // namespace
