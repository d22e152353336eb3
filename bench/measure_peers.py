"""The real game beside Debian's two sliding puzzles, sgt-fifteen (sgt-puzzles) and
gnome-taquin, and beside the floors of its own present path, all on one Xvfb, in interleaved
rounds. Prints a Markdown table of medians over the rounds, with ratios.

    measure_peers.py GAME ASSETS FRAME_PROBE FLOOR_LOOP [--rounds N] [--moves N] [--launches N]
                     [--also LABEL=GAME[:NAME=VALUE...]]...

--also adds another build or setting of the game to the same interleaved rounds (the game
before a change, say), with the given environment variables.

Figures, for each program:
- launch to window mapped: from the start of the process to the X server's MapNotify of its
  window; the median of LAUNCHES starts in each round (the figure varies from start to
  start), the program stopped as soon as its window is up;
- memory not shared: RssAnon once the program is at rest;
- CPU per one-tile move: the program's CPU time from a click to 1.5 s later (a slide takes
  0.8 s), less what it spends idle in the same time, averaged over the moves;
- X server CPU per move: the same, for Xvfb;
- idle CPU per 10 s, at rest;
- for the game, the period between presented frames during the moves (median, p99), from
  the frame probe.
CPU times are read from /proc/PID/task/*/schedstat (nanoseconds, every thread).

The floors (bench/floor_loop.cpp, on the game's present path): a bare loop that fills the
screen and flips it for 40 frames, and a bare idle 20 ms loop for 10 s.

Moves in the peers: the empty cell is found in a capture (the one cell of a single colour),
and the tile beside it is clicked, then the cell it left, back and forth.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
import robot  # noqa: E402
from figures import labelled_game, percentile, status_mib  # noqa: E402

MOVE_SECONDS = 1.5
IDLE_SECONDS = 10.0


def cpu_seconds(pid):
    """CPU time of every thread of the process so far."""
    total = 0
    task_dir = f"/proc/{pid}/task"
    for task in os.listdir(task_dir):
        try:
            with open(f"{task_dir}/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile
    return total / 1e9


def launch_until_mapped(screen, command, env, title, cwd=None):
    """Starts command and waits until its window titled title is mapped; returns the process,
    the window and the seconds from the start to the X server's MapNotify of that window.
    (A program may map other windows first; SDL 2 can, for a moment, while it tries its
    renderers.)"""
    display = screen.x
    root = display.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    display.sync()
    while display.pending_events():
        display.next_event()
    started = time.monotonic()
    process = subprocess.Popen(command, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    mapped = {}
    deadline = started + 30
    while time.monotonic() < deadline:
        while display.pending_events():
            event = display.next_event()
            if event.type == X.MapNotify and event.event == root and not event.override:
                mapped.setdefault(event.window.id, time.monotonic() - started)
        for window, seconds in mapped.items():
            try:
                name = display.create_resource_object("window", window).get_wm_name()
            except Exception:  # gone again
                continue
            if name == title:
                root.change_attributes(event_mask=0)
                display.sync()
                return process, window, seconds
        time.sleep(0.001)
    process.kill()
    raise robot.WaitFailed(f"{command[0]} mapped no window titled {title!r} in 30 s")


class Grid:
    """Where a peer draws its 4 x 4 board in its window, found from a capture."""

    def __init__(self, left, top, cell, empty_colour=None):
        self.left, self.top, self.cell = left, top, cell
        self.empty_colour = empty_colour  # the empty cell's colour, where a tile can be flat

    def centre(self, column, row):
        return (int(self.left + (column + 0.5) * self.cell),
                int(self.top + (row + 0.5) * self.cell))

    def empty_cell(self, shot, width):
        """The one cell whose inside is a single colour."""
        found = []
        for row in range(4):
            for column in range(4):
                x0, y0 = int(self.left + column * self.cell), int(self.top + row * self.cell)
                margin = int(self.cell * 0.2)
                colours = set()
                for y in range(y0 + margin, int(y0 + self.cell) - margin, 3):
                    for x in range(x0 + margin, int(x0 + self.cell) - margin, 3):
                        start = (y * width + x) * 4
                        colours.add(shot[start:start + 3])
                if len(colours) == 1 and self.empty_colour in (None, colours.pop()):
                    found.append((column, row))
        if len(found) != 1:
            raise robot.WaitFailed(f"expected one empty cell, found {found}")
        return found[0]


# The peers as Debian 12 draws them on a bare X server (no window manager): their commands,
# window sizes and where their boards lie.
PEERS = {
    "sgt-fifteen": (["/usr/games/sgt-fifteen"], "Fifteen", (240, 302), Grid(24, 48, 48)),
    "taquin": (["/usr/games/gnome-taquin"], "Taquin", (550, 556),
               Grid(93, 96, 90.75, bytes.fromhex("cccccc"))),
}


def capture(screen, window, width, height):
    drawable = screen.x.create_resource_object("window", window)
    return drawable.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF).data


def click_at(screen, window, x, y):
    origin = screen.window_origin(window)
    screen.glide(origin[0] + x, origin[1] + y)
    screen.click()


def measure_moves(screen, process, xvfb_pid, clicks, moves):
    """CPU of the process and of the X server per move, less their idle rates."""
    idle_started = time.monotonic()
    idle_cpu, idle_x = cpu_seconds(process.pid), cpu_seconds(xvfb_pid)
    time.sleep(2.0)
    idle_seconds = time.monotonic() - idle_started
    idle_rate = (cpu_seconds(process.pid) - idle_cpu) / idle_seconds
    idle_x_rate = (cpu_seconds(xvfb_pid) - idle_x) / idle_seconds
    game_cpu, x_cpu = [], []
    for i in range(moves):
        before, before_x, started = cpu_seconds(process.pid), cpu_seconds(xvfb_pid), time.monotonic()
        clicks(i)
        time.sleep(max(0.0, started + MOVE_SECONDS - time.monotonic()))
        spent = time.monotonic() - started
        game_cpu.append(cpu_seconds(process.pid) - before - idle_rate * spent)
        x_cpu.append(cpu_seconds(xvfb_pid) - before_x - idle_x_rate * spent)
    return statistics.mean(game_cpu), statistics.mean(x_cpu)


def measure_idle(process):
    before = cpu_seconds(process.pid)
    time.sleep(IDLE_SECONDS)
    return cpu_seconds(process.pid) - before


def median_launch(screen, command, env, title, launches, cwd=None):
    """The median time to a mapped window over several starts."""
    times = []
    for _ in range(launches):
        process, _, mapped = launch_until_mapped(screen, command, env, title, cwd)
        process.kill()
        process.wait()
        times.append(mapped)
    return statistics.median(times)


def measure_peer(screen, xvfb_pid, name, moves, launches):
    command, title, (width, height), grid = PEERS[name]
    launch = median_launch(screen, command, screen.env, title, launches)
    process, window, _ = launch_until_mapped(screen, command, screen.env, title)
    try:
        time.sleep(2.0)  # GTK finishes its first drawing
        rss = status_mib(process.pid, "RssAnon")
        idle = measure_idle(process)
        try:
            column, row = grid.empty_cell(capture(screen, window, width, height), width)
        except robot.WaitFailed as failure:
            raise robot.WaitFailed(f"{name}: {failure}")
        neighbour = (column + 1, row) if column < 3 else (column - 1, row)
        cells = [neighbour, (column, row)]  # the tile goes into the gap and back
        per_move, x_per_move = measure_moves(
            screen, process, xvfb_pid,
            lambda i: click_at(screen, window, *grid.centre(*cells[i % 2])), moves)
        return {"mapped": launch, "rss": rss, "move": per_move, "x move": x_per_move,
                "idle": idle}
    finally:
        process.kill()
        process.wait()


def measure_game(screen, xvfb_pid, game_path, assets, probe, scratch, moves, launches,
                 settings):
    os.makedirs(os.path.join(scratch, "bin"), exist_ok=True)
    stand_in = os.path.join(scratch, "bin", "zenity")
    with open(stand_in, "w") as f:
        f.write("#!/bin/sh\nexit 1\n")  # the dialog is cancelled: the argument is played
    os.chmod(stand_in, 0o755)
    for asset in ("icon.png", "err.png"):
        shutil.copy(os.path.join(assets, asset), scratch)
    log_path = os.path.join(scratch, "frames.log")
    env = dict(screen.env)
    # Only the presented frames are logged: at rest the probe writes nothing.
    env.update(PATH=os.path.join(scratch, "bin") + ":" + env["PATH"], LD_PRELOAD=probe,
               QUILBRACK_FRAME_LOG=log_path, QUILBRACK_FRAME_LOG_ONLY="flip")
    env.update(settings)
    command = [game_path, os.path.join(assets, "sample.png")]
    launch = median_launch(screen, command, env, robot.GAME_TITLE, launches, scratch)
    if os.path.exists(log_path):
        os.remove(log_path)
    log = robot.FrameLog(log_path)
    process, window, _ = launch_until_mapped(screen, command, env, robot.GAME_TITLE, cwd=scratch)
    try:
        robot.wait_for("the dealt board at rest", lambda: log.last_flip() is not None and
                       time.monotonic() - log.last_flip() > 1.0, 30, 0.1)
        rss = status_mib(process.pid, "RssAnon")
        idle = measure_idle(process)
        origin = screen.window_origin(window)
        started = time.monotonic()

        def click(i):
            slot = 14 if i % 2 == 0 else 15  # the deal leaves the blank in slot 15
            x, y = robot.slot_centre(slot)
            screen.glide(origin[0] + x, origin[1] + y)
            screen.click()
        per_move, x_per_move = measure_moves(screen, process, xvfb_pid, click, moves)
        # Frame periods within each slide: presented frames less than 100 ms apart.
        flips = [e[1] for e in log.after(started, "flip")]
        periods = [(b - a) * 1000 for a, b in zip(flips, flips[1:]) if b - a < 0.1]
        return {"mapped": launch, "rss": rss, "move": per_move, "x move": x_per_move,
                "idle": idle, "periods": periods}
    finally:
        process.kill()
        process.wait()


def measure_floors(screen, floor_loop, probe, scratch):
    # The probe as the game carries it, logging presented frames only.
    env = dict(screen.env)
    env.update(LD_PRELOAD=probe, QUILBRACK_FRAME_LOG=os.path.join(scratch, "floor.log"),
               QUILBRACK_FRAME_LOG_ONLY="flip")
    process = subprocess.Popen([floor_loop], env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    marks = {}
    try:
        for line in process.stdout:
            words = line.split()
            if words and words[0] == "periods":
                periods = (float(words[1]), float(words[2]))
                break
            marks[line.strip()] = cpu_seconds(process.pid)
        return {"fill": marks["fill end"] - marks["fill start"],
                "bare idle": marks["idle end"] - marks["idle start"],
                "bare periods": periods}
    finally:
        process.wait(10)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("assets")
    parser.add_argument("probe")
    parser.add_argument("floor_loop")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--moves", type=int, default=8)
    parser.add_argument("--launches", type=int, default=5)
    parser.add_argument("--also", action="append", default=[])
    options = parser.parse_args()
    games = {"game": (os.path.abspath(options.game), {})}
    for text in options.also:
        label, path, settings = labelled_game(text)
        games[label] = (path, settings)
    scratch = tempfile.mkdtemp(prefix="quilbrack-peers-")
    screen = robot.VirtualScreen(scratch)
    subjects = list(games) + ["sgt-fifteen", "taquin", "floors"]
    results = {name: [] for name in subjects}
    try:
        for round_number in range(options.rounds):
            turn = round_number % len(subjects)
            order = subjects[turn:] + subjects[:turn]
            for name in order:
                if name in games:
                    path, settings = games[name]
                    results[name].append(measure_game(
                        screen, screen.process.pid, path, os.path.abspath(options.assets),
                        os.path.abspath(options.probe), scratch, options.moves, options.launches,
                        settings))
                elif name == "floors":
                    results[name].append(measure_floors(screen, os.path.abspath(options.floor_loop),
                                                        os.path.abspath(options.probe), scratch))
                else:
                    results[name].append(measure_peer(screen, screen.process.pid, name,
                                                      options.moves, options.launches))
            print(f"round {round_number + 1} of {options.rounds} done", file=sys.stderr)
    finally:
        screen.close()
        shutil.rmtree(scratch, ignore_errors=True)
    report(results, options.rounds, list(games))


def median_of(results, name, figure):
    return statistics.median(r[figure] for r in results[name])


def report(results, rounds, games):
    fill = median_of(results, "floors", "fill")
    bare_idle = median_of(results, "floors", "bare idle")
    rows = [
        ("launch → window mapped", "mapped", 1000, "ms"),
        ("memory not shared (RssAnon)", "rss", 1, "MiB"),
        ("CPU per one-tile move", "move", 1000, "ms"),
        ("X server CPU per move", "x move", 1000, "ms"),
        ("idle CPU per 10 s", "idle", 1000, "ms"),
    ]
    print(f"Medians of {rounds} interleaved rounds.")
    print()
    names = games + ["sgt-fifteen", "taquin"]
    print(f"| figure | {' | '.join(names)} | {' | '.join(g + ' ÷ sgt-fifteen' for g in games)} |")
    print("|---|" + "---|" * (len(names) + len(games)))
    for title, figure, scale, unit in rows:
        values = {n: median_of(results, n, figure) * scale for n in names}
        fifteen = values["sgt-fifteen"]
        cells = [f"{values[n]:.1f} {unit}" for n in names]
        cells += [f"{values[g] / fifteen:.2f}" if fifteen > 0 else "—" for g in games]
        print(f"| {title} | {' | '.join(cells)} |")
    print()
    print("| against the floors | " + " | ".join(games) + " | floor |")
    print("|---|" + "---|" * (len(games) + 1))
    moves = [median_of(results, g, "move") for g in games]
    idles = [median_of(results, g, "idle") for g in games]
    print("| CPU per move, and ÷ fill-and-flip of 40 frames | " +
          " | ".join(f"{m * 1000:.1f} ms ({m / fill:.2f})" for m in moves) +
          f" | {fill * 1000:.1f} ms |")
    print("| idle CPU per 10 s, and ÷ bare 20 ms loop | " +
          " | ".join(f"{i * 1000:.1f} ms ({i / bare_idle:.2f})" for i in idles) +
          f" | {bare_idle * 1000:.1f} ms |")
    print()
    for g in games:
        periods = [p for r in results[g] for p in r["periods"]]
        print(f"Frame period while tiles slide, {g}: median {statistics.median(periods):.1f} ms, "
              f"p99 {percentile(periods, 0.99):.1f} ms ({len(periods)} periods).")
    bare = [r["bare periods"] for r in results["floors"]]
    print(f"Frame period of the bare 20 ms loop (10 s a round): median "
          f"{statistics.median(b[0] for b in bare):.1f} ms, p99 "
          f"{statistics.median(b[1] for b in bare):.1f} ms (medians of the rounds).")


if __name__ == "__main__":
    main()
