"""Click-to-slide latency of the real game under a virtual X server: the time from a left
press, sent through XTest as a mouse sends it, to the first presented frame of the slide it
starts, with the pointer kept still before the click and with the mouse sweeping at 125 Hz
around it. Presented frames and polled events come from bench/frame_probe (LD_PRELOAD).

    measure_clicks.py GAME ASSETS FRAME_PROBE [--clicks N] [--library-path DIR]...

Each --library-path names a folder whose libSDL-1.2.so.0 is used in place of the system's
(classic SDL 1.2, say); "-" stands for the system's SDL. Prints a Markdown table.
"""
import argparse
import math
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
import robot  # noqa: E402
from figures import percentile  # noqa: E402

LOST_AFTER = 3.0  # seconds without a slide after the press: the click counts as lost


def round_trip(screen, count=200):
    """The X round trip of one XTest report: sent and acknowledged by the server."""
    times = []
    x, y = screen.pointer()
    for i in range(count):
        started = time.monotonic()
        screen.travel([(x + i % 2, y)], None)
        times.append(time.monotonic() - started)
    return statistics.median(times)


def report_lost(game, pressed, slot):
    """Says on standard error what the game did with a click that started no slide."""
    seen = game.log.after(pressed - 0.1)
    samples = [(round((e[1] - pressed) * 1000), e[2]) for e in seen if e[0] == "pointer"][:8]
    ends = [e[1] for e in seen if e[0] == "frame"][:8]
    print(f"lost click on slot {slot}: events {robot.describe_events(game.log.after(pressed))}; "
          f"pointer samples (ms after the press, x y) {samples}; frame lengths (ms) "
          f"{[round((b - a) * 1000) for a, b in zip(ends, ends[1:])]}", file=sys.stderr)


def measure(screen, game_path, assets, probe, library_path, clicks, sweeping):
    sample = os.path.join(assets, "sample.png")
    game = robot.Game(screen, game_path, assets, [sample], probe=probe, cancelling_dialog=True,
                      library_path=library_path)
    try:
        game.wait_window()
        robot.wait_for("the game at rest", lambda: (game.log.last_flip() or 0) > 0 and
                       time.monotonic() - game.log.last_flip() > 1.0, 30, 0.1)
        latencies, frames, lost = [], [], 0
        slot = 14  # the deal leaves the blank in slot 15; the tile goes right and back
        centre_x, centre_y = game.on_screen(320, 240)
        phase = 0.0
        for _ in range(clicks):
            if sweeping:
                path = []
                for _ in range(robot.MOUSE_HZ // 2):  # half a second of circling
                    phase += 0.08
                    path.append((centre_x + 220 * math.cos(phase),
                                 centre_y + 160 * math.sin(phase * 1.3)))
                screen.travel(path)
                game.move_to(*robot.slot_centre(slot))
            else:
                game.move_to(*robot.slot_centre(slot))
                time.sleep(0.3)
            pressed = time.monotonic()
            screen.click()
            shown = None
            while time.monotonic() - pressed < LOST_AFTER:
                shown = game.log.first_flip_after_press(pressed)
                if shown is not None:
                    break
                if sweeping:  # the hand goes on moving while it waits
                    phase += 0.08
                    screen.travel([(centre_x + 220 * math.cos(phase),
                                    centre_y + 160 * math.sin(phase * 1.3))])
                else:
                    time.sleep(0.05)  # the times come from the log, not from this loop
            if shown is None:
                lost += 1
                report_lost(game, pressed, slot)
                continue
            latencies.append((shown - pressed) * 1000)
            frames.append(sum(1 for e in game.log.after(pressed, "frame") if e[1] < shown))
            slot = 29 - slot
            time.sleep(0.9)  # the slide takes 40 frames
        return latencies, frames, lost
    finally:
        game.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("assets")
    parser.add_argument("probe")
    parser.add_argument("--clicks", type=int, default=40)
    parser.add_argument("--library-path", action="append", default=[])
    options = parser.parse_args()
    libraries = options.library_path or ["-"]
    scratch = tempfile.mkdtemp(prefix="quilbrack-clicks-")
    screen = robot.VirtualScreen(scratch)
    try:
        rtt = round_trip(screen)
        print(f"X round trip of one XTest report: {rtt * 1000:.2f} ms (median of 200)")
        print()
        print("| SDL | before the click | clicks | lost | latency median | latency p99 "
              "| frames ended before the slide, p99 |")
        print("|---|---|---|---|---|---|---|")
        for library in libraries:
            name = "system (sdl12-compat)" if library == "-" else os.path.basename(
                os.path.dirname(os.path.abspath(library))) or library
            for sweeping in (False, True):
                latencies, frames, lost = measure(
                    screen, os.path.abspath(options.game), os.path.abspath(options.assets),
                    os.path.abspath(options.probe), None if library == "-" else library,
                    options.clicks, sweeping)
                what = "mouse sweeping at 125 Hz" if sweeping else "pointer still"
                if latencies:
                    print(f"| {name} | {what} | {options.clicks} | {lost} "
                          f"| {statistics.median(latencies):.1f} ms "
                          f"| {percentile(latencies, 0.99):.1f} ms "
                          f"| {percentile(frames, 0.99)} |")
                else:
                    print(f"| {name} | {what} | {options.clicks} | {lost} | none landed | | |")
    finally:
        screen.close()
        os.system(f"rm -rf '{scratch}'")


if __name__ == "__main__":
    main()
