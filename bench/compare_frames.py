"""Plays one scripted game in the real game under Xvfb, once per configuration, and
compares what every presented frame showed: in each run, the window against the back
buffer; across runs, frame by frame against the first run. bench/replay_probe (LD_PRELOAD)
fixes the seed, pushes the script's events at their frames, and hashes the window and the
back buffer after every flip.

    compare_frames.py ASSETS REPLAY_PROBE LABEL=GAME[:NAME=VALUE...] ...

Each LABEL=GAME runs GAME with the given environment variables added, for example
    before=old/quilbrack  after=build/quilbrack
    opengl=build/quilbrack:SDL_RENDER_DRIVER=opengl:SDL_FRAMEBUFFER_ACCELERATION=1
Exits with 1 when any frame differs.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
import robot  # noqa: E402
from figures import labelled_game  # noqa: E402


def cell_centre(slot):
    return (slot % 4) * 160 + 80, (slot // 4) * 120 + 60


def click(frame, slot, button=1, hold=3):
    x, y = cell_centre(slot)
    return [f"{frame} down {button} {x} {y}", f"{frame + hold} up {button} {x} {y}"]


# The game: frame 0 asks for a picture (the stand-in dialog cancels, so the argument is
# played), 3 deals, the tiles slide in until about 124. Then moves (one while another still
# slides), a click that moves nothing, the peek over a slide, an expose at rest, a wheel
# notch, F2 and a second deal, and the close.
SCRIPT = (click(130, 14) + click(150, 10) + click(230, 13) + click(240, 9) +
          ["250 down 3 300 200", "275 up 3 300 200", "320 expose",
           "330 down 4 10 10", "331 up 4 10 10", "340 key 283", "480 quit"])


def replay(game, assets, probe, extra_env, scratch):
    folder = tempfile.mkdtemp(dir=scratch)
    for asset in ("icon.png", "err.png"):
        shutil.copy(os.path.join(assets, asset), folder)
    os.makedirs(os.path.join(folder, "bin"))
    with open(os.path.join(folder, "bin", "zenity"), "w") as f:
        f.write("#!/bin/sh\nexit 1\n")
    os.chmod(os.path.join(folder, "bin", "zenity"), 0o755)
    with open(os.path.join(folder, "script"), "w") as f:
        f.write("\n".join(SCRIPT) + "\n")
    record = os.path.join(folder, "record")
    env = dict(screen.env)
    env.update(PATH=os.path.join(folder, "bin") + ":" + env["PATH"], LD_PRELOAD=probe,
               QUILBRACK_REPLAY_SCRIPT=os.path.join(folder, "script"),
               QUILBRACK_REPLAY_OUT=record)
    env.update(extra_env)
    status = subprocess.run([game, os.path.join(assets, "sample.png")], cwd=folder, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            timeout=120).returncode
    with open(record) as f:
        frames = [line.split() for line in f if line.strip()]
    return status, frames


screen = None


def main():
    global screen
    assets, probe = map(os.path.abspath, sys.argv[1:3])
    runs = [labelled_game(text) for text in sys.argv[3:]]
    scratch = tempfile.mkdtemp(prefix="quilbrack-frames-")
    screen = robot.VirtualScreen(scratch)
    failed = False
    try:
        first = None
        for label, game, settings in runs:
            status, frames = replay(game, assets, probe, settings, scratch)
            torn = [f[0] for f in frames if f[1] != f[2]]
            line = (f"{label}: status {status}, {len(frames)} frames presented, "
                    f"window = back buffer in {len(frames) - len(torn)}")
            if torn:
                failed = True
                line += f"; differ in frames {torn[:10]}"
            if first is None:
                first = (label, frames)
            else:
                same = [f[:2] for f in frames] == [f[:2] for f in first[1]]
                failed |= not same
                line += (f"; every frame identical to {first[0]}'s" if same else
                         f"; NOT identical to {first[0]}'s: " + first_difference(first[1], frames))
            print(line)
    finally:
        screen.close()
        shutil.rmtree(scratch, ignore_errors=True)
    sys.exit(1 if failed else 0)


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x[:2] != y[:2]:
            return f"presented frame {i} (game frame {x[0]} against {y[0]})"
    return f"{len(a)} frames against {len(b)}"


if __name__ == "__main__":
    main()
