// The board model, without SDL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "board/board.h"

namespace {

// A scripted random source: hands out the queued values, then keeps returning 0.
std::vector<int> scripted;
size_t scriptedNext = 0;
int scriptedRand() {
  const size_t index = scriptedNext++;
  return index < scripted.size() ? scripted[index] : 0;
}
void script(std::vector<int> values) {
  scripted = std::move(values);
  scriptedNext = 0;
}

// Counts the calls the deal makes of an unscripted source.
int countedCalls = 0;
int countingRand() {
  ++countedCalls;
  return std::rand();
}

// Board whose slots hold the given pieces, every record at rest in its slot.
Board restingBoard(const std::vector<int32_t>& pieces) {
  Board board{};
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    board[slot] = Tile{homeX(slot), homeY(slot), pieces[slot]};
  }
  return board;
}

std::vector<int32_t> piecesOf(const Board& board) {
  std::vector<int32_t> pieces;
  for (const Tile& tile : board) pieces.push_back(tile.piece);
  return pieces;
}

bool isEvenPermutation(std::vector<int32_t> pieces) {
  int swaps = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    while (pieces[i] != static_cast<int32_t>(i)) {
      std::swap(pieces[i], pieces[pieces[i]]);
      ++swaps;
    }
  }
  return swaps % 2 == 0;
}

TEST(Deal, FirstExchangeFollowsColumnRowDirection) {
  struct Case {
    std::vector<int> firstThree;
    int32_t slot;
    int32_t neighbour;
  };
  // Every later exchange draws 0, 0, 0 (slot 5 with slot 4); 127 of them leave slots 4 and
  // 5 exchanged once more, so only the pair of the first exchange tells.
  for (const Case& c : {Case{{0, 1, 3}, 9, 13}, Case{{1, 0, 0}, 6, 5}}) {
    script(c.firstThree);
    Board board{};
    dealBoard(board, scriptedRand);
    Board expected{};
    resetBoard(expected);
    std::swap(expected[c.slot], expected[c.neighbour]);
    for (int i = 0; i < 127; ++i) std::swap(expected[5], expected[4]);
    EXPECT_EQ(piecesOf(board), piecesOf(expected)) << "first slot " << c.slot;
    EXPECT_EQ(scriptedNext, 384u) << "three calls per exchange";
  }
}

TEST(Deal, AnyDealKeepsCornersEvenAndDrawnAtPieceHomes) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::srand(seed);
    countedCalls = 0;
    Board board{};
    dealBoard(board, countingRand);
    EXPECT_EQ(countedCalls, 384);
    EXPECT_EQ(board[0].piece, 0);
    EXPECT_EQ(board[3].piece, 3);
    EXPECT_EQ(board[12].piece, 12);
    EXPECT_EQ(board[15].piece, kBlankPiece);
    std::vector<int32_t> pieces = piecesOf(board);
    EXPECT_TRUE(isEvenPermutation(pieces)) << "seed " << seed;
    std::sort(pieces.begin(), pieces.end());
    for (int32_t i = 0; i < kSlotCount; ++i) EXPECT_EQ(pieces[i], i);
    for (const Tile& tile : board) {
      EXPECT_EQ(tile.x, homeX(tile.piece));
      EXPECT_EQ(tile.y, homeY(tile.piece));
    }
  }
}

TEST(Deal, ExchangesThatCancelLeaveTheBoardSolved) {
  // Slot 5 with its right neighbour, then slot 6 with its left: back where it began.
  std::vector<int> values;
  for (int i = 0; i < 64; ++i) values.insert(values.end(), {0, 0, 1, 1, 0, 0});
  script(values);
  Board board{};
  dealBoard(board, scriptedRand);
  EXPECT_TRUE(isSolved(board));
}

TEST(Move, OnlyATileBesideTheBlankMoves) {
  const std::vector<int32_t> solved = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  struct Case {
    int32_t blankSlot;
    int32_t clicked;
    int32_t expectedBlankSlot;  // where the blank is afterwards
  };
  const Case cases[] = {
      {15, 14, 14},  // tile left of the blank moves right
      {15, 11, 11},  // tile above the blank moves down
      {5, 6, 6},     // tile right of the blank moves left
      {5, 9, 9},     // tile below the blank moves up
      {5, 1, 1},     // tile above the blank moves down
      {5, 4, 4},     // tile left of the blank moves right
      {15, 15, 15},  // the blank itself
      {15, 10, 15},  // diagonal
      {5, 0, 5},     // diagonal
      {15, 13, 15},  // two cells away
      {8, 7, 8},     // end of row 1 is no neighbour of the start of row 2
      {7, 8, 7},    {4, 3, 4}, {3, 4, 3}, {15, -1, 15},  // off the board
      {15, 16, 15},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> pieces = solved;
    std::swap(pieces[c.blankSlot], pieces[15]);
    Board board = restingBoard(pieces);
    const Board before = board;
    tryMove(board, c.clicked);
    const int32_t blankSlot =
        static_cast<int32_t>(std::find_if(board.begin(), board.end(),
                                          [](const Tile& t) { return t.piece == kBlankPiece; }) -
                             board.begin());
    EXPECT_EQ(blankSlot, c.expectedBlankSlot) << "blank " << c.blankSlot << " click " << c.clicked;
    if (blankSlot != c.blankSlot) {
      // Whole records travel: the tile keeps its drawn position for the slide.
      EXPECT_EQ(board[c.blankSlot].x, before[c.clicked].x);
      EXPECT_EQ(board[c.blankSlot].y, before[c.clicked].y);
      EXPECT_EQ(board[c.clicked].x, before[c.blankSlot].x);
    }
  }
}

TEST(Move, SolvedOnlyInOrder) {
  Board board{};
  resetBoard(board);
  EXPECT_TRUE(isSolved(board));
  tryMove(board, 14);
  EXPECT_FALSE(isSolved(board));
  tryMove(board, 15);
  EXPECT_TRUE(isSolved(board)) << "drawn positions do not count";
  std::swap(board[0], board[1]);
  EXPECT_FALSE(isSolved(board));
}

}  // namespace
