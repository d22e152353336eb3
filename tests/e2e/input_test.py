"""Clicks land at once however the hand moved before them, in the real game under a
virtual X server, with the system's SDL and, when QUILBRACK_CLASSIC_SDL names a folder that
holds it, with the classic SDL 1.2 library as well.

The hand is XTest: the pointer moves one motion report at a time at a mouse's rate, the
buttons go down and up. The frame probe (QUILBRACK_PROBE, loaded with LD_PRELOAD) logs every
frame's end, every presented frame and every polled event, so waits are counted in the
game's own frames: a slow machine makes them slower, not more numerous.

Run by CTest with QUILBRACK_GAME, QUILBRACK_ASSETS and QUILBRACK_PROBE.
"""
import contextlib
import math
import os
import shutil
import signal
import tempfile
import time
import unittest

import robot
from robot import (BLANK, Game, Picture, VirtualScreen, WaitFailed, describe_events,
                   slot_centre, wait_for)

GAME = os.environ["QUILBRACK_GAME"]
ASSETS = os.environ["QUILBRACK_ASSETS"]
PROBE = os.environ["QUILBRACK_PROBE"]
CLASSIC = os.environ.get("QUILBRACK_CLASSIC_SDL", "")
SAMPLE = os.path.join(ASSETS, "sample.png")

# A press taken by frame N is handled in N and its slide is presented at the end of N + 1,
# so at most two frames end between a click and its first slide frame. A few more are
# allowed for the X server's own delay; a lost or queued-up click takes hundreds.
FEW_FRAMES = 5

screen = None
scratch = None
picture = None


def setUpModule():
    global screen, scratch, picture
    scratch = tempfile.mkdtemp(prefix="quilbrack-input-")
    screen = VirtualScreen(scratch)
    picture = Picture(SAMPLE)


def tearDownModule():
    screen.close()
    shutil.rmtree(scratch, ignore_errors=True)


def libraries():
    """The SDL libraries to play with: the system's, and the classic one when it is there."""
    found = [("the system's SDL", None)]
    if CLASSIC:
        if not os.path.exists(os.path.join(CLASSIC, "libSDL-1.2.so.0")):
            raise AssertionError(f"no classic SDL 1.2 in {CLASSIC}")
        found.append(("classic SDL 1.2", CLASSIC))
    return found


# What the hand does before it goes to the tile and clicks. Each takes the game.
def keep_still(game):
    game.move_to(320, 240)
    time.sleep(0.3)


def circle(game, count, hz, radius=200):
    cx, cy = game.on_screen(320, 240)
    screen.travel([(cx + radius * math.cos(i / 12), cy + 0.7 * radius * math.sin(i / 9))
                   for i in range(count)], hz)


def burst(game):
    circle(game, 300, None)


def sweep(game):
    circle(game, 3 * robot.MOUSE_HZ, robot.MOUSE_HZ)


def spin_wheel(game):
    game.move_to(320, 240)
    for _ in range(200):  # a wheel spun freely: 200 notches in a second
        screen.button(5, True)
        screen.button(5, False)
        time.sleep(1 / 200)


def jitter_on_the_edge(game):
    x, y = game.on_screen(0, 240)
    screen.travel([(x - 1 + 2 * (i % 2), y) for i in range(2 * robot.MOUSE_HZ)])


def drag_a_window_across(game):
    """Another window dragged over the game's and away: every move uncovers part of it."""
    x, y = game.on_screen(0, 100)
    display = screen.x
    cover = display.screen().root.create_window(
        x, y, 200, 200, 0, display.screen().root_depth,
        background_pixel=display.screen().white_pixel, override_redirect=True)
    cover.map()
    for i in range(2 * robot.MOUSE_HZ):
        cover.configure(x=x + (i * 7) % 600, y=y)
        display.sync()
        time.sleep(1 / robot.MOUSE_HZ)
    cover.destroy()
    display.sync()


HAND = [
    ("the pointer kept still", keep_still),
    ("a burst of 300 motion reports", burst),
    ("a 3 s sweep at 125 Hz", sweep),
    ("a spin of the wheel", spin_wheel),
    ("the pointer jittering across the window's edge for 2 s", jitter_on_the_edge),
    ("a window dragged across the game's for 2 s", drag_a_window_across),
]
# Classic SDL 1.2 sends no exposes: it repaints an uncovered window itself, from the back
# buffer, which the game clears every frame at rest. A window dragged across it leaves black
# behind until the next move, so the board cannot be read there afterwards.
NEEDS_EXPOSES = {drag_a_window_across}


class ClicksLandAtOnce(unittest.TestCase):
    @contextlib.contextmanager
    def playing(self, library_path):
        """A game of the sample picture with the SDL in library_path (the system's when
        None), stopped when the block ends."""
        game = Game(screen, GAME, ASSETS, [SAMPLE], probe=PROBE, cancelling_dialog=True,
                    library_path=library_path)
        try:
            game.wait_window()
            yield game
        finally:
            game.stop()

    def frames_until_slide(self, game, since, what):
        """Frames that end between the moment since and the first frame presented after the
        press that followed it; fails, saying what the game took instead, when none comes."""
        try:
            shown = wait_for("the slide of the clicked tile",
                             lambda: game.log.first_flip_after_press(since), 5)
        except WaitFailed:
            seen = game.log.after(since)
            frames = sum(1 for e in seen if e[0] == "frame")
            self.fail(f"{what}: no slide in {frames} frames after the click; the game took "
                      f"these events meanwhile: {describe_events(seen)}")
        return sum(1 for e in game.log.after(since, "frame") if e[1] < shown)

    def click_beside_the_blank(self, game, before, what):
        """Lets the hand do `before`, then clicks the tile beside the blank; checks that its
        slide starts within a few frames and that it is the tile that moves."""
        before(game)
        game.wait_quiet(15)
        board = game.wait_board_at_rest(picture)
        blank = board.index(BLANK)
        slot = blank - 1 if blank % 4 else blank + 1
        game.move_to(*slot_centre(slot))
        clicked = time.monotonic()
        screen.click()
        frames = self.frames_until_slide(game, clicked, what)
        self.assertLessEqual(frames, FEW_FRAMES, f"{what}: the slide started only after "
                             f"{frames} frames")
        expected = list(board)
        expected[blank], expected[slot] = board[slot], BLANK
        self.assertEqual(game.wait_board_at_rest(picture), expected,
                         f"{what}: the click did not move the tile it was made on")

    def test_a_click_slides_its_tile_within_a_few_frames_whatever_the_hand_did_before(self):
        for library, path in libraries():
            with self.subTest(library=library), self.playing(path) as game:
                for what, before in HAND:
                    if path and before in NEEDS_EXPOSES:
                        continue
                    with self.subTest(before=what):
                        self.click_beside_the_blank(game, before, f"{library}, {what}")

    def test_a_click_made_while_the_game_is_stalled_lands_where_it_was_made(self):
        """A slow machine: the game stands still (stopped) while the hand travels to a tile,
        clicks it and moves on. When it goes on, it reads all of that at once."""
        for library, path in libraries():
            with self.subTest(library=library), self.playing(path) as game:
                board = game.wait_board_at_rest(picture)
                game.wait_quiet(15)
                game.move_to(*slot_centre(0))
                os.kill(game.process.pid, signal.SIGSTOP)
                try:
                    blank = board.index(BLANK)
                    game.move_to(*slot_centre(blank - 1))
                    screen.click()
                    game.move_to(*slot_centre(5))
                finally:
                    resumed = time.monotonic()
                    os.kill(game.process.pid, signal.SIGCONT)
                frames = self.frames_until_slide(game, resumed, library)
                self.assertLessEqual(frames, FEW_FRAMES)
                expected = list(board)
                expected[blank], expected[blank - 1] = board[blank - 1], BLANK
                self.assertEqual(game.wait_board_at_rest(picture), expected,
                                 f"{library}: the click did not land where it was made")

    def test_closing_the_window_during_a_sweep_ends_with_0_within_a_few_frames(self):
        for library, path in libraries():
            with self.subTest(library=library), self.playing(path) as game:
                game.wait_board_at_rest(picture)
                circle(game, robot.MOUSE_HZ, robot.MOUSE_HZ)
                closed = time.monotonic()
                screen.close_window(game.window)
                circle(game, robot.MOUSE_HZ, robot.MOUSE_HZ)  # the hand goes on moving
                try:
                    status = game.wait_exit(10)
                except WaitFailed:
                    seen = game.log.after(closed)
                    frames = sum(1 for e in seen if e[0] == "frame")
                    self.fail(f"{library}: still running {frames} frames after the close; it "
                              f"took these events meanwhile: {describe_events(seen)}")
                frames = sum(1 for e in game.log.after(closed, "frame"))
                self.assertEqual(status, 0)
                self.assertLessEqual(frames, FEW_FRAMES,
                                     f"{library}: the game ran {frames} frames after the close")


if __name__ == "__main__":
    unittest.main(verbosity=2)
