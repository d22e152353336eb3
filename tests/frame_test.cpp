// The frame loop's event intake and pacing, and picture selection, run frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/event_intake.h"
#include "app/exit_status.h"
#include "app/frame_loop.h"
#include "picture/banner.h"
#include "picture/surface.h"
#include "support/fake_dialog.h"
#include "support/frame_harness.h"
#include "support/sdl_display.h"

namespace {

// The fields applyEvent may touch, for comparing contexts.
struct Visible {
  // The GameContext fields that applyEvent may change, gathered so one table case can state its
  // whole expected outcome as a single value.
  int32_t state, heldButton, solvedPhase, noPictureTicks;
  bool needFlip, peekShown;
  // The defaulted comparison checks all six members, so a case fails on any field that changed
  // when the case expected it to stay the same.
  bool operator==(const Visible&) const = default;
};
// Only these six fields are copied, so a passing case says nothing about any other GameContext
// member.
Visible visible(const GameContext& g) {
  return {g.state, g.heldButton, g.solvedPhase, g.noPictureTicks, g.needFlip, g.peekShown};
}

// Value-initialising the union zeroes every field, so whatever the helpers below leave unset, such
// as the button number or the key modifier, reads as zero.
SDL_Event makeEvent(Uint8 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}
SDL_Event buttonEvent(Uint8 type, Uint8 button) {
  SDL_Event e = makeEvent(type);
  e.button.button = button;
  return e;
}
// The modifier is set apart from the key, so cases can check that F2 is matched whatever Shift,
// Ctrl or Alt is held.
SDL_Event keyEvent(Uint8 type, SDLKey sym, SDLMod mod) {
  SDL_Event e = makeEvent(type);
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

TEST(ApplyEvent, EventTable) {
  // Starting with button 1 held and a nonzero counter shows two things: presses overwrite the held
  // button, and none of these events, F2 included, clears noPictureTicks.
  GameContext start{};
  start.state = StatePlay;
  start.heldButton = 1;
  start.noPictureTicks = 7;
  const Visible before = visible(start);
  // Builds an expected snapshot by copying the starting one and applying a single edit, so every
  // other field is expected unchanged.
  auto with = [&](auto change) {
    Visible v = before;
    change(v);
    return v;
  };
  struct Case {
    const char* name;
    SDL_Event event;
    Visible expected;
  };
  // A press records its button, even the wheel's 5, and any release sets 0 whichever button it is.
  // F2 moves to StateChoosePicture with or without modifiers, while its release, F3 and the
  // non-input events leave everything as it was.
  const Case cases[] = {
      {"quit", makeEvent(SDL_QUIT), with([](Visible& v) { v.state = StateQuit; })},
      {"expose", makeEvent(SDL_VIDEOEXPOSE), with([](Visible& v) { v.needFlip = true; })},
      {"right press", buttonEvent(SDL_MOUSEBUTTONDOWN, 3),
       with([](Visible& v) { v.heldButton = 3; })},
      {"middle press", buttonEvent(SDL_MOUSEBUTTONDOWN, 2),
       with([](Visible& v) { v.heldButton = 2; })},
      {"wheel", buttonEvent(SDL_MOUSEBUTTONDOWN, 5), with([](Visible& v) { v.heldButton = 5; })},
      {"right release", buttonEvent(SDL_MOUSEBUTTONUP, 3),
       with([](Visible& v) { v.heldButton = 0; })},
      {"F2", keyEvent(SDL_KEYDOWN, SDLK_F2, KMOD_NONE),
       with([](Visible& v) { v.state = StateChoosePicture; })},
      {"shift F2", keyEvent(SDL_KEYDOWN, SDLK_F2, KMOD_LSHIFT),
       with([](Visible& v) { v.state = StateChoosePicture; })},
      {"ctrl alt F2", keyEvent(SDL_KEYDOWN, SDLK_F2, SDLMod(KMOD_LCTRL | KMOD_LALT)),
       with([](Visible& v) { v.state = StateChoosePicture; })},
      {"F3", keyEvent(SDL_KEYDOWN, SDLK_F3, KMOD_NONE), before},
      {"F2 release", keyEvent(SDL_KEYUP, SDLK_F2, KMOD_NONE), before},
      {"motion", makeEvent(SDL_MOUSEMOTION), before},
      {"activation", makeEvent(SDL_ACTIVEEVENT), before},
      {"resize", makeEvent(SDL_VIDEORESIZE), before},
      {"window manager", makeEvent(SDL_SYSWMEVENT), before},
      {"user", makeEvent(SDL_USEREVENT), before},
  };
  // Each case applies its event to a fresh copy of start, so no case sees the changes made by
  // another.
  for (const Case& c : cases) {
    GameContext game = start;
    applyEvent(game, c.event);
    EXPECT_EQ(visible(game), c.expected) << c.name;
  }
}

// Whatever solvedPhase a game is in, including a plain value of 30, F2 sets it back to kPlaying as
// it moves to picture selection.
TEST(ApplyEvent, F2StartsEveryNewGameUnsolved) {
  for (int32_t phase : {kSolvedWaitingForRest, kSolvedDisplayShown, 30, kSolvedHoldOver}) {
    GameContext game{};
    game.state = StatePlay;
    game.solvedPhase = phase;
    applyEvent(game, keyEvent(SDL_KEYDOWN, SDLK_F2, KMOD_NONE));
    EXPECT_EQ(game.state, StateChoosePicture);
    EXPECT_EQ(game.solvedPhase, kPlaying) << phase;
  }
}

// keepEvent judges an arriving event only against the event waiting last in the queue. A wheel
// press or release is dropped behind another wheel event, and an expose behind another expose.
// Anything behind a different event, or arriving at an empty queue, is kept. Presses, releases of
// other buttons, F2 and quit are kept even when repeated.
TEST(EventIntake, ARepeatOfTheEventWaitingLastIsLeftOut) {
  const SDL_Event wheelDown = buttonEvent(SDL_MOUSEBUTTONDOWN, 5);
  const SDL_Event wheelUp = buttonEvent(SDL_MOUSEBUTTONUP, 4);
  const SDL_Event leftDown = buttonEvent(SDL_MOUSEBUTTONDOWN, 1);
  const SDL_Event leftUp = buttonEvent(SDL_MOUSEBUTTONUP, 1);
  const SDL_Event rightDown = buttonEvent(SDL_MOUSEBUTTONDOWN, 3);
  const SDL_Event expose = makeEvent(SDL_VIDEOEXPOSE);
  const SDL_Event quit = makeEvent(SDL_QUIT);
  const SDL_Event f2 = keyEvent(SDL_KEYDOWN, SDLK_F2, KMOD_NONE);
  struct Case {
    const char* name;
    std::vector<SDL_Event> waiting;
    SDL_Event arriving;
    bool kept;
  };
  // The case with an expose behind {expose, leftDown} is kept although an expose is already
  // waiting, because only the last waiting event counts.
  const Case cases[] = {
      {"wheel into an empty queue", {}, wheelDown, true},
      {"wheel behind wheel", {leftDown, wheelDown}, wheelUp, false},
      {"wheel behind a release of the left button", {wheelDown, leftUp}, wheelDown, true},
      {"wheel behind the right press it must end", {rightDown}, wheelDown, true},
      {"expose into an empty queue", {}, expose, true},
      {"expose behind expose", {expose}, expose, false},
      {"expose behind a press", {expose, leftDown}, expose, true},
      {"presses are never left out", {leftDown}, leftDown, true},
      {"releases are never left out", {leftUp}, leftUp, true},
      {"F2 is never left out", {f2}, f2, true},
      {"quit is never left out", {quit}, quit, true},
  };
  for (const Case& c : cases) {
    // Emptying the queue first leaves exactly the listed events waiting.
    drainEvents();
    // A copy is pushed because SDL_PushEvent takes a non-const pointer.
    for (SDL_Event e : c.waiting) SDL_PushEvent(&e);
    // The answer is read as "keep" when it is nonzero.
    EXPECT_EQ(keepEvent(&c.arriving) != 0, c.kept) << c.name;
  }
  // Leaves the queue empty for the tests that follow.
  drainEvents();
}

// After limitEventQueue, warping the pointer and pumping events queues no motion event.
// SDL_GetMouseState still reports the warped position, so the pointer stays readable by polling.
TEST(EventIntake, MotionAndActivationNeverReachTheQueue) {
  drainEvents();
  limitEventQueue();
  SDL_WarpMouse(123, 45);
  SDL_PumpEvents();
  SDL_Event waiting;
  EXPECT_EQ(SDL_PeepEvents(&waiting, 1, SDL_PEEKEVENT, SDL_MOUSEMOTIONMASK), 0);
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  EXPECT_EQ(x, 123) << "the pointer is still sampled";
  EXPECT_EQ(y, 45);
  EXPECT_EQ(SDL_EventState(SDL_ACTIVEEVENT, SDL_QUERY), SDL_IGNORE);
  // Window-manager events are off from the start, and stay so.
  EXPECT_EQ(SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY), SDL_IGNORE);
  // Restores SDL's default handling and removes any event filter, so later tests in this process
  // start from a normal queue.
  SDL_EventState(SDL_MOUSEMOTION, SDL_ENABLE);
  SDL_EventState(SDL_ACTIVEEVENT, SDL_ENABLE);
  SDL_SetEventFilter(nullptr);
}

TEST(FrameLoop, OneEventPerFrameInQueueOrder) {
  FrameHarness harness;
  // With no handler running, heldButton shows the intake alone.
  harness.game.state = StateQuit;  // no handler runs: only the intake is seen
  pushButton(SDL_MOUSEBUTTONDOWN, 1);
  pushButton(SDL_MOUSEBUTTONDOWN, 3);
  pushButton(SDL_MOUSEBUTTONUP, 3);
  pushButton(SDL_MOUSEBUTTONDOWN, 4);
  // One queued event is taken per frame, in push order, giving 1, 3, 0 and 4. Once the queue is
  // empty, the wheel's 4 stays held for the last two frames because nothing releases it.
  const int32_t expected[] = {1, 3, 0, 4, 4, 4};
  for (int32_t held : expected) {
    harness.frame();
    EXPECT_EQ(harness.game.heldButton, held);
  }
}

// A frame with no reason to present shows nothing. The frame that takes the expose presents and
// clears needFlip, and the frame after it presents nothing again.
TEST(FrameLoop, ExposePresentsTheBackBufferInThatFrame) {
  FrameHarness harness;
  harness.game.state = StateQuit;
  harness.frame();
  EXPECT_FALSE(harness.presented);
  pushEventOfType(SDL_VIDEOEXPOSE);
  harness.frame();
  EXPECT_TRUE(harness.presented);
  EXPECT_FALSE(harness.game.needFlip);
  harness.frame();
  EXPECT_FALSE(harness.presented);
}

TEST(FrameLoop, QuitEndsTheLoopWithStatusZero) {
  FrameHarness harness;
  harness.game.state = StateDeal;
  pushEventOfType(SDL_QUIT);
  // runFrameLoop gets argc 1 and an argv holding only the program name and the terminating null.
  // The queued quit is taken in the first frame, and the loop returns kExitNormal.
  std::vector<char*> argv = {harness.arguments[0].data(), nullptr};
  // The deal would change state; the quit frame runs no handler.
  EXPECT_EQ(runFrameLoop(harness.game, 1, argv.data()), kExitNormal);
  EXPECT_EQ(harness.game.state, StateQuit);
}

// frameDelay gives the ticks left in a 20-tick frame, and the results match elapsed time taken
// modulo 2^32. From 0xfffffff0 to 2 is 18 ticks, leaving 2. From 0xffffffff to 0 is 1 tick,
// leaving 19. From 0xfffffffa to 100 is 106 ticks, leaving 0. Any elapsed time of 20 or more, as
// from 1000 to 90000, gives 0 rather than a wrapped huge delay.
TEST(FrameLoop, PacingCountsAcrossTheTickWrap) {
  struct Case {
    uint32_t frameStart, now, delay;
  };
  const Case cases[] = {
      {1000, 1000, 20},      {1000, 1007, 13},    {1000, 1020, 0},
      {1000, 1021, 0},       {1000, 90000, 0},    {0xfffffff0u, 0xfffffff5u, 15},
      {0xfffffff0u, 2, 2},   {0xfffffff0u, 4, 0}, {0xffffffffu, 0, 19},
      {0xfffffffau, 100, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frameDelay(c.frameStart, c.now), c.delay) << c.frameStart << " -> " << c.now;
  }
}

// Picture selection with a stand-in for the dialog.
class PictureSelection : public testing::Test {
 protected:
  // Each test gets a fresh folder holding a 300 by 200 picture and a text file that only has a
  // .png name.
  void SetUp() override {
    folder = makeTempFolder();
    writeOriginPng(folder + "/origin.png", 300, 200);
    writeFile(folder + "/not-a-picture.png", "plain text\n");
  }
  std::string folder;
};

// Each frame moves one step. The first runs the dialog and loads the file, leaving StateNoPicture
// with the 300-wide picture and nothing presented. The second reaches StateFitPicture. The third
// scales to 640 by 480 and reaches StateDeal.
TEST_F(PictureSelection, ChosenPathIsLoadedFittedAndDealt) {
  FakeDialog dialog;
  dialog.answer("zenity", folder + "/origin.png\n", 0);
  FrameHarness harness;
  EXPECT_EQ(harness.frame(), 0);
  EXPECT_EQ(harness.game.state, StateNoPicture);
  ASSERT_NE(harness.game.picture, nullptr);
  EXPECT_EQ(harness.game.picture->w, 300);
  EXPECT_FALSE(harness.presented);
  harness.frame();
  EXPECT_EQ(harness.game.state, StateFitPicture);
  harness.frame();
  EXPECT_EQ(harness.game.state, StateDeal);
  EXPECT_EQ(harness.game.picture->w, 640);
  EXPECT_EQ(harness.game.picture->h, 480);
  // Pixel (639, 479) of the fitted picture came from (299, 199).
  EXPECT_EQ(pixelOrigin(harness.game.picture->format, getPixel(harness.game.picture, 639, 479)),
            (Origin{299, 199}));

  const auto calls = dialog.calls();
  ASSERT_EQ(calls.size(), 1u);
  const std::vector<std::string>& args = calls[0];
  // rfind with position 0 matches only at the start of an argument, so each expected option is a
  // prefix and may carry more text after it.
  auto has = [&](const std::string& prefix) {
    return std::any_of(args.begin(), args.end(),
                       [&](const std::string& a) { return a.rfind(prefix, 0) == 0; });
  };
  EXPECT_TRUE(has("--file-selection"));
  EXPECT_TRUE(has("--modal"));
  EXPECT_TRUE(has("--title=Quilbrack"));
  EXPECT_TRUE(has("--file-filter=Obrazki | *.png"));
  EXPECT_TRUE(has("--file-filter=Wszystkie pliki | *"));
  EXPECT_FALSE(has("--attach")) << "the dummy display has no X window";
}

// The answer ends in a single newline, and removing just that newline leaves the name intact with
// its spaces, so the picture loads.
TEST_F(PictureSelection, OnlyOneTrailingNewlineIsStripped) {
  FakeDialog dialog;
  writeOriginPng(folder + "/ends with space .png", 10, 10);
  dialog.answer("zenity", folder + "/ends with space .png\n", 0);
  FrameHarness harness;
  harness.frame();
  EXPECT_NE(harness.game.picture, nullptr);
}

// The dialog is cancelled, exiting 1 with no output. The first extra argument is then loaded and
// the second ignored. With no argument, the frame returns kExitNoPicture and the state stays
// StateChoosePicture.
TEST_F(PictureSelection, CancelFallsBackToTheArgumentOrEnds) {
  FakeDialog dialog;
  dialog.answer("zenity", "", 1);
  FrameHarness withArgument;
  withArgument.arguments.push_back(folder + "/origin.png");
  withArgument.arguments.push_back(folder + "/not-a-picture.png");  // ignored
  EXPECT_EQ(withArgument.frame(), 0);
  ASSERT_NE(withArgument.game.picture, nullptr);
  EXPECT_EQ(withArgument.game.picture->w, 300);

  FrameHarness without;
  EXPECT_EQ(without.frame(), kExitNoPicture);
  EXPECT_EQ(without.game.state, StateChoosePicture);
}

// Exit status 0 with only a newline leaves an empty path, which is handled as no answer. With no
// argument either, the frame returns kExitNoPicture.
TEST_F(PictureSelection, EmptyAnswerWithSuccessIsNoPath) {
  FakeDialog dialog;
  dialog.answer("zenity", "\n", 0);
  FrameHarness harness;
  EXPECT_EQ(harness.frame(), kExitNoPicture);
}

// With onlyFakes set and only kdialog answered, kdialog is the one run, and it is passed
// --getopenfilename.
TEST_F(PictureSelection, KdialogStandsInWhenZenityIsMissing) {
  FakeDialog dialog(/*onlyFakes=*/true);
  dialog.answer("kdialog", folder + "/origin.png\n", 0);
  FrameHarness harness;
  EXPECT_EQ(harness.frame(), 0);
  EXPECT_NE(harness.game.picture, nullptr);
  const auto calls = dialog.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(std::find(calls[0].begin(), calls[0].end(), "--getopenfilename"), calls[0].end());
}

// With no dialog program answering, the path comes from the command-line argument.
TEST_F(PictureSelection, NoDialogAtAllIsNoPath) {
  FakeDialog dialog(/*onlyFakes=*/true);
  FrameHarness harness;
  harness.arguments.push_back(folder + "/origin.png");
  EXPECT_EQ(harness.frame(), 0);
  EXPECT_NE(harness.game.picture, nullptr);
}

// The no-picture screen as presented: black everywhere, the error strip at (192, 64).
void expectNoPictureScreen(const FrameHarness& harness, SDL_Surface* sheet) {
  // The corners, and the points just left of 192 and at 448 on row 70, must be black, which bounds
  // the strip sideways. The expected strip is built in the screen's format, so the blit below
  // applies the same conversion the screen would.
  const Uint32 black = mapColor(0, 0, 0, 128);
  EXPECT_EQ(harness.shownAt(0, 0), black);
  EXPECT_EQ(harness.shownAt(639, 479), black);
  EXPECT_EQ(harness.shownAt(191, 70), black);
  EXPECT_EQ(harness.shownAt(448, 70), black);
  // Inside the strip, every pixel is the sheet's pixel blended onto black.
  SDL_Surface* expected =
      SDL_CreateRGBSurface(0, kStripWidth, kStripHeight, 32, screen->format->Rmask,
                           screen->format->Gmask, screen->format->Bmask, screen->format->Amask);
  SDL_FillRect(expected, nullptr, black);
  SDL_Rect strip{0, 0, kStripWidth, kStripHeight};
  SDL_BlitSurface(sheet, &strip, expected, nullptr);
  // Differences are counted rather than asserted one by one, so a mismatch gives one failure
  // instead of thousands.
  int differing = 0;
  for (int32_t y = 0; y < kStripHeight; ++y) {
    for (int32_t x = 0; x < kStripWidth; ++x) {
      if (harness.shownAt(192 + x, 64 + y) != getPixel(expected, x, y)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
  SDL_FreeSurface(expected);
}

// The text file fails to load, so the picture stays null. The next frame, at counter 0, draws the
// screen and presents it, and the 100 frames after it draw without presenting. After counter 100
// the state returns to StateChoosePicture with the counter reset, and the dialog runs again only
// in the frame after that.
TEST_F(PictureSelection, NoPictureScreenIsPresentedOnceThenTheDialogReturns) {
  FakeDialog dialog;
  dialog.answer("zenity", folder + "/not-a-picture.png\n", 0);
  FrameHarness harness;
  harness.frame();
  EXPECT_EQ(harness.game.picture, nullptr);
  EXPECT_EQ(harness.game.state, StateNoPicture);
  harness.frame();  // counter 0: drawn and presented
  EXPECT_TRUE(harness.presented);
  expectNoPictureScreen(harness, harness.game.bannerSheet);
  for (int frame = 1; frame <= 100; ++frame) {  // counter 1..100: drawn, not presented
    harness.frame();
    EXPECT_FALSE(harness.presented) << frame;
  }
  EXPECT_EQ(harness.game.state, StateChoosePicture);
  EXPECT_EQ(harness.game.noPictureTicks, 0);
  EXPECT_EQ(dialog.calls().size(), 1u);
  harness.frame();
  EXPECT_EQ(dialog.calls().size(), 2u) << "the dialog opens 101 frames after the screen";
}

// F2 opens the dialog in the frame that takes it. The file fails again, so the screen resumes with
// its counter. Ticks 0 to 29 ran before F2, and the following 71 frames cover 30 to 100, the same
// end as an uninterrupted screen. So the F2 frame neither ticked nor reset the counter, and since
// the counter never returns to 0, no frame presents.
TEST_F(PictureSelection, F2DuringTheNoPictureScreenKeepsTheCounter) {
  FakeDialog dialog;
  dialog.answer("zenity", folder + "/not-a-picture.png\n", 0);
  FrameHarness harness;
  harness.frame();
  for (int frame = 0; frame < 30; ++frame) harness.frame();
  EXPECT_EQ(harness.game.noPictureTicks, 30);
  pushKey(SDLK_F2);
  harness.frame();  // the dialog opens in the frame that takes F2
  EXPECT_EQ(dialog.calls().size(), 2u);
  EXPECT_EQ(harness.game.state, StateNoPicture);
  int frames = 0;
  while (harness.game.state == StateNoPicture && frames < 200) {
    harness.frame();
    EXPECT_FALSE(harness.presented) << "a continued screen is not presented again";
    ++frames;
  }
  EXPECT_EQ(frames, 71);
}

// Exactly 640 by 480 keeps the same surface. One pixel short in either direction, or any larger or
// smaller size, gives a new 640 by 480 surface, which is why the check compares pointers.
TEST_F(PictureSelection, OnlyExactly640By480IsLeftUnscaled) {
  struct Case {
    int32_t width, height;
    bool scaled;
  };
  for (const Case& c : {Case{640, 480, false}, Case{639, 480, true}, Case{640, 479, true},
                        Case{1280, 960, true}, Case{320, 240, true}}) {
    FrameHarness harness;
    harness.game.picture = makeOriginPicture(c.width, c.height);
    SDL_Surface* before = harness.game.picture;
    harness.game.state = StateFitPicture;
    harness.frame();
    EXPECT_EQ(harness.game.state, StateDeal);
    EXPECT_EQ(harness.game.picture != before, c.scaled) << c.width << "x" << c.height;
    EXPECT_EQ(harness.game.picture->w, 640);
    EXPECT_EQ(harness.game.picture->h, 480);
  }
}

}  // namespace
