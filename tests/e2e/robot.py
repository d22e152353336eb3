"""A player robot for the real game under a virtual X server.

Starts Xvfb, starts the built game, waits for its window and its dialog, reads the board
from exact screenshots and drives it with xdotool. Every wait polls a condition with a
deadline and fails with a message that says what it was waiting for.
"""
import bisect
import os
import shutil
import subprocess
import tempfile
import time

from Xlib import X, display, protocol
from Xlib.ext import xtest

GAME_TITLE = "Quilbrack"
DIALOG_TITLE = "Quilbrack: wybierz obrazek"
WIDTH, HEIGHT = 640, 480
CELL_W, CELL_H = 160, 120
TILE_W, TILE_H = 158, 118
BLANK = 15
MOUSE_HZ = 125  # how often an ordinary mouse reports its motion


class WaitFailed(AssertionError):
    pass


def wait_for(what, condition, timeout, interval=0.05):
    """Polls condition until it returns something truthy; fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise WaitFailed(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def home(n):
    return (n % 4) * CELL_W + 1, (n // 4) * CELL_H + 1


class VirtualScreen:
    """An Xvfb server of its own, on a display number it picks itself."""

    def __init__(self, scratch):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()  # written once the server accepts clients
        if not number:
            raise WaitFailed("Xvfb did not start")
        home_dir = os.path.join(scratch, "home")
        os.makedirs(home_dir, exist_ok=True)
        self.env = dict(os.environ)
        self.env.pop("SDL_VIDEODRIVER", None)
        self.env.update({
            "DISPLAY": f":{number}",
            "DBUS_SESSION_BUS_ADDRESS": "disabled:",
            "NO_AT_BRIDGE": "1",
            "GSETTINGS_BACKEND": "memory",
            "HOME": home_dir,
        })
        self.x = display.Display(self.env["DISPLAY"])

    def close(self):
        self.x.close()
        self.process.terminate()
        self.process.wait(timeout=10)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True,
                              text=True, timeout=20)

    def find_window(self, title):
        found = self.xdotool("search", "--onlyvisible", "--name", f"^{title}$")
        ids = found.stdout.split()
        return int(ids[0]) if ids else None

    def wait_window(self, title, timeout=20):
        return wait_for(f"a window titled {title!r}", lambda: self.find_window(title), timeout)

    def capture(self, window):
        """The window's 640 x 480 pixels as bytes, four per pixel (B, G, R, 0)."""
        drawable = self.x.create_resource_object("window", window)
        image = drawable.get_image(0, 0, WIDTH, HEIGHT, X.ZPixmap, 0xFFFFFFFF)
        pixels = bytearray(image.data)
        pixels[3::4] = bytes(len(pixels) // 4)
        return bytes(pixels)

    # The hand: the pointer and the buttons driven through XTest, as a mouse drives them.
    def pointer(self):
        """The pointer's position on the screen."""
        reply = self.x.screen().root.query_pointer()
        return reply.root_x, reply.root_y

    def window_origin(self, window):
        """Where the window's top-left pixel lies on the screen."""
        target = self.x.create_resource_object("window", window)
        offset = target.translate_coords(self.x.screen().root, 0, 0)
        return -offset.x, -offset.y

    def travel(self, path, hz=MOUSE_HZ):
        """Moves the pointer through the screen positions of path, one motion report at a
        time at a mouse's report rate (125 a second for an ordinary mouse); with hz None,
        as fast as the X server takes them."""
        started = time.monotonic()
        for i, (x, y) in enumerate(path, 1):
            xtest.fake_input(self.x, X.MotionNotify, x=int(x), y=int(y))
            self.x.sync()
            pause = started + i / hz - time.monotonic() if hz else 0
            if pause > 0:
                time.sleep(pause)

    def glide(self, x, y, speed=1500, hz=MOUSE_HZ):
        """A straight path from where the pointer is to (x, y) at about speed pixels a
        second, as a hand moves a mouse to a target."""
        x0, y0 = self.pointer()
        distance = max(abs(x - x0), abs(y - y0))
        steps = max(4, round(distance / speed * hz))
        self.travel([(x0 + (x - x0) * i / steps, y0 + (y - y0) * i / steps)
                     for i in range(1, steps + 1)], hz)

    def button(self, button, down):
        xtest.fake_input(self.x, X.ButtonPress if down else X.ButtonRelease, button)
        self.x.sync()

    def click(self, button=1, hold=0.06):
        """A press and, a finger's moment later, the release."""
        self.button(button, True)
        time.sleep(hold)
        self.button(button, False)

    def close_window(self, window):
        """Asks the window to close, as a window manager does."""
        target = self.x.create_resource_object("window", window)
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        target.send_event(protocol.event.ClientMessage(
            window=target, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])),
            event_mask=X.NoEventMask)
        self.x.sync()


class Picture:
    """A 640 x 480 picture in the capture's byte order, read with ImageMagick."""

    def __init__(self, path):
        raw = subprocess.run(["convert", path, "-depth", "8", "bgra:-"], capture_output=True,
                             check=True, timeout=30).stdout
        pixels = bytearray(raw)
        pixels[3::4] = bytes(len(pixels) // 4)
        self.pixels = bytes(pixels)
        # Pieces told apart by one row through the middle of each.
        self.by_row = {}
        for piece in range(15):
            x, y = home(piece)
            self.by_row[row_bytes(self.pixels, x, y + 59, TILE_W)] = piece

    def piece_row(self, piece, row):
        x, y = home(piece)
        return row_bytes(self.pixels, x, y + row, TILE_W)


def row_bytes(pixels, x, y, width):
    start = (y * WIDTH + x) * 4
    return pixels[start:start + width * 4]


BLACK_ROW = bytes(WIDTH * 4)


def read_board(shot, picture):
    """The pieces by slot shown at rest, with black one-pixel frames and a black blank cell,
    or None when the screen is not such a board."""
    board = []
    for slot in range(16):
        x, y = home(slot)
        piece = picture.by_row.get(row_bytes(shot, x, y + 59, TILE_W))
        if piece is None:
            if row_bytes(shot, x, y + 59, TILE_W) != BLACK_ROW[:TILE_W * 4]:
                return None
            piece = BLANK
        for row in range(TILE_H):
            expected = BLACK_ROW[:TILE_W * 4] if piece == BLANK else picture.piece_row(piece, row)
            if row_bytes(shot, x, y + row, TILE_W) != expected:
                return None
        board.append(piece)
    if sorted(board) != list(range(16)) or not frames_are_black(shot):
        return None
    return board


def frames_are_black(shot):
    for y in range(HEIGHT):
        if y % CELL_H in (0, CELL_H - 1):
            if row_bytes(shot, 0, y, WIDTH) != BLACK_ROW:
                return False
        else:
            for x in range(0, WIDTH, CELL_W):
                if row_bytes(shot, x, y, 1) != bytes(4) or row_bytes(shot, x + CELL_W - 1, y, 1) != bytes(4):
                    return False
    return True


class FrameLog:
    """What the frame probe (bench/frame_probe.cpp, loaded with LD_PRELOAD) wrote: the
    presented frames, the ends of frames and the polled events, with their times on the
    clock of time.monotonic()."""

    def __init__(self, path):
        self.path = path
        self.read = []
        self.offset = 0

    def entries(self):
        """(kind, seconds, details) for every line so far, oldest first. Only what was
        written since the last call is read."""
        if os.path.exists(self.path):
            with open(self.path, "rb") as f:
                f.seek(self.offset)
                text = f.read()
            complete = text[:text.rfind(b"\n") + 1]  # a line still being written waits
            self.offset += len(complete)
            for line in complete.decode().splitlines():
                parts = line.split()
                if len(parts) >= 2:
                    self.read.append((parts[0], int(parts[1]) / 1e6, parts[2:]))
        return self.read

    def after(self, moment, kind=None):
        """The entries later than moment (of one kind, when given)."""
        entries = self.entries()
        first = bisect.bisect_right(entries, moment, key=lambda e: e[1])
        return [e for e in entries[first:] if kind is None or e[0] == kind]

    def left_press_taken(self, since):
        """When a frame's poll took the first left button press made after since, or None."""
        presses = [e for e in self.after(since, "event") if e[2][:2] == ["5", "1"]]
        return presses[0][1] if presses else None

    def first_flip_after_press(self, since):
        """When the first frame presented after the first left press taken after since was
        presented (the first frame of the slide that press started), or None."""
        taken = self.left_press_taken(since)
        flips = self.after(taken, "flip") if taken is not None else []
        return flips[0][1] if flips else None

    def last_flip(self):
        for kind, moment, _ in reversed(self.entries()):
            if kind == "flip":
                return moment
        return None


EVENT_NAMES = {1: "activation", 2: "key press", 3: "key release", 4: "motion",
               5: "button press", 6: "button release", 12: "quit", 17: "expose"}


def describe_events(entries):
    """The polled events among entries, counted by kind, for a failure message."""
    counts = {}
    for kind, _, details in entries:
        if kind == "event":
            name = EVENT_NAMES.get(int(details[0]), "type " + details[0])
            if details[1] != "0":
                name += " " + details[1]
            counts[name] = counts.get(name, 0) + 1
    return ", ".join(f"{n} x {name}" for name, n in counts.items()) or "none"


class Game:
    """The built game started in a folder of its own with the two assets beside it.

    probe: the frame probe's library, to log every frame; cancelling_dialog: a stand-in
    for zenity that cancels at once, so the argument is played; library_path: a folder
    whose SDL is used in place of the system's."""

    def __init__(self, screen, binary, assets, args=(), with_banner=True, probe=None,
                 cancelling_dialog=False, library_path=None):
        self.screen = screen
        self.folder = tempfile.mkdtemp(prefix="quilbrack-e2e-")
        for name in ("icon.png", "err.png") if with_banner else ("icon.png",):
            shutil.copy(os.path.join(assets, name), self.folder)
        env = dict(screen.env)
        self.log = None
        if probe:
            self.log = FrameLog(os.path.join(self.folder, "frames.log"))
            env["LD_PRELOAD"] = probe
            env["QUILBRACK_FRAME_LOG"] = self.log.path
            # A sanitizer build wants its own runtime first; the probe only wraps three calls.
            env["ASAN_OPTIONS"] = ":".join(
                filter(None, [env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
        if cancelling_dialog:
            bin_dir = os.path.join(self.folder, "bin")
            os.makedirs(bin_dir)
            with open(os.path.join(bin_dir, "zenity"), "w") as f:
                f.write("#!/bin/sh\nexit 1\n")
            os.chmod(os.path.join(bin_dir, "zenity"), 0o755)
            env["PATH"] = bin_dir + ":" + env["PATH"]
        if library_path:
            env["LD_LIBRARY_PATH"] = library_path
        self.output_path = os.path.join(self.folder, "output.txt")
        self.output = open(self.output_path, "wb")
        self.process = subprocess.Popen([binary, *args], cwd=self.folder, env=env,
                                        stdin=subprocess.DEVNULL, stdout=self.output,
                                        stderr=subprocess.STDOUT)
        self.window = None
        self.origin = (0, 0)

    def wait_window(self):
        self.window = self.screen.wait_window(GAME_TITLE)
        self.origin = self.screen.window_origin(self.window)
        return self.window

    def printed(self):
        self.output.flush()
        with open(self.output_path, "rb") as f:
            return f.read()

    def wait_exit(self, timeout=10):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise WaitFailed(f"the game did not end within {timeout} s")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.output.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    # Input, as a hand gives it: the pointer travels to the spot at a mouse's report rate,
    # then the button goes down and up.
    def on_screen(self, x, y):
        return self.origin[0] + x, self.origin[1] + y

    def move_to(self, x, y):
        self.screen.glide(*self.on_screen(x, y))

    def click(self, x, y, button=1):
        self.move_to(x, y)
        self.screen.click(button)

    def press(self, x, y, button):
        self.move_to(x, y)
        self.screen.button(button, True)

    def release(self, button):
        self.screen.button(button, False)

    def key(self, name):
        self.screen.xdotool("windowfocus", "--sync", self.window, "key", name)

    def click_slot(self, slot):
        self.click(*slot_centre(slot))

    # Output.
    def capture(self):
        return self.screen.capture(self.window)

    def wait_screen(self, what, condition, timeout=10):
        """Waits for a capture that condition accepts; returns what condition returned."""
        return wait_for(what, lambda: condition(self.capture()), timeout)

    def frames_since_flip(self):
        """Frames that have ended since the last presented one (all, if none was)."""
        count = 0
        for kind, _, _ in reversed(self.log.entries()):
            if kind == "flip":
                break
            count += kind == "frame"
        return count

    def wait_quiet(self, frames=5, timeout=20):
        """Waits until some frames have ended with nothing presented: what moved has come to
        rest, and the screen shows the last presented frame."""
        wait_for(f"{frames} frames with nothing presented",
                 lambda: self.log.last_flip() is not None and self.frames_since_flip() >= frames,
                 timeout)

    def wait_frames(self, since, count, timeout=20):
        """Waits until count frames have ended after the moment since."""
        wait_for(f"{count} frames", lambda: len(self.log.after(since, "frame")) >= count,
                 timeout)

    def wait_press_taken(self, since, timeout=10):
        """Waits until a frame has taken the left press made after since, and the frame after
        it has ended too; returns when it was taken."""
        def taken():
            moment = self.log.left_press_taken(since)
            return moment is not None and len(self.log.after(moment, "frame")) >= 2 and moment
        return wait_for("the press to be taken", taken, timeout)

    def wait_board_at_rest(self, picture, timeout=15):
        """The board, once the screen shows it at rest: nothing presented for a few frames,
        every tile in its cell."""
        def settled():
            if self.frames_since_flip() < 5:
                return None
            return read_board(self.capture(), picture)
        return wait_for("the board at rest", settled, timeout)


def slot_centre(slot):
    return (slot % 4) * CELL_W + CELL_W // 2, (slot // 4) * CELL_H + CELL_H // 2


class Dialog:
    """The real zenity file dialog the game opens."""

    def __init__(self, screen, timeout=30):
        self.screen = screen
        self.window = screen.wait_window(DIALOG_TITLE, timeout)

    def choose(self, path, timeout=20):
        # Without a window manager GTK does not take the focus: give it, then type the path.
        self.screen.xdotool("windowfocus", "--sync", self.window, "key", "ctrl+l")
        self.screen.xdotool("type", "--delay", "20", path)
        # The file chooser reads the typed folder in the background and ignores a Return
        # that comes before it has (measured: lost when pressed at once after typing, taken
        # every time 0.2 s later). Like a person, press Return until the dialog closes.
        deadline = time.monotonic() + timeout
        while True:
            self.screen.xdotool("windowfocus", "--sync", self.window, "key", "Return")
            try:
                self.wait_closed(1)
                return
            except WaitFailed:
                if time.monotonic() > deadline:
                    raise WaitFailed(f"the dialog took no Return in {timeout} s")

    def cancel(self):
        self.screen.xdotool("windowfocus", "--sync", self.window, "key", "Escape")
        self.wait_closed(10)

    def wait_closed(self, timeout):
        wait_for("the dialog to close", lambda: self.screen.find_window(DIALOG_TITLE) is None,
                 timeout)
