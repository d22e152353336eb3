"""The Windows package as a player meets it: unpacked into an empty folder and played under
wine, in a virtual X server of its own, with the pointer and keys driven through XTest.

Needs QUILBRACK_WINDOWS_ZIP (the package) and QUILBRACK_WINDOWS_OUTPUT (a scratch folder in
the build folder: the wine prefix, the unpacked package, and a screenshot of every failure).
"""
import os
import shutil
import subprocess
import sys
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import robot  # noqa: E402
from robot import WaitFailed, wait_for  # noqa: E402

ZIP = os.environ["QUILBRACK_WINDOWS_ZIP"]
OUTPUT = os.environ["QUILBRACK_WINDOWS_OUTPUT"]
DIALOG_TITLE = "Open"  # the common dialog's own title
CELL_W, CELL_H = robot.CELL_W, robot.CELL_H


def cell(shot, slot):
    """The pixels of one cell of a 640 x 480 capture, row by row."""
    x, y = (slot % 4) * CELL_W, (slot // 4) * CELL_H
    stride = robot.WIDTH * 4
    return b"".join(shot[(y + row) * stride + x * 4:(y + row) * stride + (x + CELL_W) * 4]
                    for row in range(CELL_H))


def lit_share(pixels):
    """The share of pixels that are not black."""
    count = len(pixels) // 4
    dark = sum(1 for i in range(0, len(pixels), 4) if pixels[i:i + 3] == b"\0\0\0")
    return 1 - dark / count


class WindowsPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(OUTPUT, ignore_errors=True)
        os.makedirs(OUTPUT)
        cls.screen = robot.VirtualScreen(OUTPUT)
        cls.env = dict(cls.screen.env, WINEPREFIX=os.path.join(OUTPUT, "wine-prefix"),
                       WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        # A new wine prefix, made before any test waits on a window.
        subprocess.run(["wineboot", "--init"], env=cls.env, capture_output=True, timeout=300,
                       check=True)
        subprocess.run(["wineserver", "--wait"], env=cls.env, timeout=300, check=True)
        cls.unpacked = os.path.join(OUTPUT, "unpacked")
        with zipfile.ZipFile(ZIP) as package:
            package.extractall(cls.unpacked)
        (top,) = os.listdir(cls.unpacked)
        cls.folder = os.path.join(cls.unpacked, top)

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "--kill"], env=cls.env, timeout=60)
        cls.screen.close()

    def setUp(self):
        self.game = None
        self.printed_path = os.path.join(OUTPUT, f"{self._testMethodName}.out")

    def tearDown(self):
        if self.game is not None and self.game.poll() is None:
            self.game.kill()
            self.game.wait(timeout=30)
        subprocess.run(["wineserver", "--wait"], env=self.env, timeout=60)

    def start(self, *args, folder=None):
        """Starts quilbrack.exe in its folder, as a player starts it there."""
        self.printed = open(self.printed_path, "wb")
        self.addCleanup(self.printed.close)
        self.game = subprocess.Popen(["wine", "quilbrack.exe", *args], cwd=folder or self.folder,
                                     env=self.env, stdout=self.printed,
                                     stderr=subprocess.DEVNULL)

    def exit_status(self, timeout=30):
        try:
            return self.game.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.fail_with_screenshot(f"the game did not end within {timeout} s")

    def printed_text(self):
        self.printed.flush()
        with open(self.printed_path, "rb") as printed:
            return printed.read().decode("latin-1")

    def fail_with_screenshot(self, message):
        path = os.path.join(OUTPUT, f"{self._testMethodName}-failure.png")
        subprocess.run(["import", "-window", "root", path], env=self.env, timeout=30)
        self.fail(f"{message} (the screen: {path})")

    def wait_window(self, title, timeout=30):
        try:
            return self.screen.wait_window(title, timeout)
        except WaitFailed as failure:
            self.fail_with_screenshot(str(failure))

    def dialog_answers(self, *keys, typed=None):
        """Waits for the open-file dialog, types into it and presses the keys."""
        dialog = self.wait_window(DIALOG_TITLE)
        if typed is not None:
            # Lower case only: typed capitals can lose their Shift on the way.
            self.screen.xdotool("type", "--window", dialog, "--delay", "50", typed)
        for key in keys:
            self.screen.xdotool("key", "--window", dialog, key)
        try:
            wait_for("the dialog to close", lambda: self.screen.find_window(DIALOG_TITLE) is None,
                     20)
        except WaitFailed as failure:
            self.fail_with_screenshot(str(failure))

    def board_at_rest(self, window, timeout=30):
        """The window's pixels once the tiles have dealt and stopped, and are not black."""
        last = [None]

        def settled():
            shot = self.screen.capture(window)
            still = shot == last[0] and lit_share(cell(shot, 0)) > 0.5
            last[0] = shot
            return shot if still else None

        try:
            return wait_for("the tiles to be dealt and come to rest", settled, timeout, 0.25)
        except WaitFailed as failure:
            self.fail_with_screenshot(str(failure))

    def click_cell(self, window, slot):
        x, y = self.screen.window_origin(window)
        self.screen.glide(x + (slot % 4) * CELL_W + CELL_W // 2,
                          y + (slot // 4) * CELL_H + CELL_H // 2)
        self.screen.click()

    def test_escape_plays_the_argument_a_click_slides_and_closing_ends_with_0(self):
        self.start("sample.png")
        self.dialog_answers("Escape")
        window = self.wait_window(robot.GAME_TITLE)
        before = self.board_at_rest(window)
        self.assertLess(lit_share(cell(before, robot.BLANK)), 0.05, "the blank cell is dark")
        # The blank starts in the bottom-right corner; the tile left of it slides into it.
        self.click_cell(window, 14)
        after = self.board_at_rest(window)
        self.assertLess(lit_share(cell(after, 14)), 0.05, "cell 14 is left empty")
        self.assertEqual(cell(after, robot.BLANK), cell(before, 14),
                         "the tile from cell 14 is now in the corner")
        self.screen.close_window(window)
        self.assertEqual(self.exit_status(), 0)

    def test_a_picture_chosen_in_the_dialog_plays(self):
        self.start()
        self.dialog_answers("Return", typed="sample.png")
        window = self.wait_window(robot.GAME_TITLE)
        self.board_at_rest(window)
        self.screen.close_window(window)
        self.assertEqual(self.exit_status(), 0)

    def test_no_argument_and_escape_ends_with_201(self):
        self.start()
        self.dialog_answers("Escape")
        self.assertEqual(self.exit_status(), 201)

    def test_without_its_message_strips_it_ends_with_103_and_says_why(self):
        bare = os.path.join(OUTPUT, "without-err")
        shutil.rmtree(bare, ignore_errors=True)
        shutil.copytree(self.folder, bare)
        os.remove(os.path.join(bare, "err.png"))
        self.start("sample.png", folder=bare)
        self.assertEqual(self.exit_status(), 103)
        self.assertIn("Nie udalo sie wczytac err.png", self.printed_text())
        self.assertEqual(sorted(os.listdir(bare)),
                         sorted(name for name in os.listdir(self.folder) if name != "err.png"),
                         "the game writes nothing beside itself")


if __name__ == "__main__":
    unittest.main()
