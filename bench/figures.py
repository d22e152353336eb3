"""What the whole-program benchmarks share: reading a process's memory, percentiles, and
naming a build or setting of the game on the command line."""
import os


def status_mib(pid, field):
    """A memory figure of /proc/PID/status (RssAnon, VmRSS, VmHWM...) in MiB; 0 when absent."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024
    return 0.0


def percentile(values, share):
    """The value that share of the values (0.99 for the 99th percentile) do not exceed."""
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * share))]


def labelled_game(text):
    """LABEL=GAME[:NAME=VALUE...], a build of the game and the environment variables to
    start it with, as (label, absolute path, {name: value})."""
    label, rest = text.split("=", 1)
    path, *settings = rest.split(":")
    return label, os.path.abspath(path), dict(s.split("=", 1) for s in settings)
