#!/usr/bin/env bash
# The installed game as a player meets it: installed into a scratch DESTDIR, started through
# its launcher from another folder, its desktop entry, and its Debian package.
#   install_test.sh BUILD_DIR SOURCE_DIR FRAME_PROBE
set -euo pipefail
build=$1
source=$2
probe=$3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quilbrack-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
check() {  # DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

# 1. Install with a prefix of our own, under DESTDIR.
DESTDIR="$scratch/root" cmake --install "$build" --prefix /opt/quilbrack-test >/dev/null
prefix="$scratch/root/opt/quilbrack-test"
installed=(games/quilbrack libexec/quilbrack/quilbrack share/games/quilbrack/icon.png
  share/games/quilbrack/err.png share/games/quilbrack/sample.png
  share/applications/quilbrack.desktop share/icons/hicolor/32x32/apps/quilbrack.png
  share/man/man6/quilbrack.6.gz share/doc/quilbrack/copyright share/doc/quilbrack/changelog.gz)
for file in "${installed[@]}"; do check "installs $file" test -e "$prefix/$file"; done
check "the desktop entry is valid" desktop-file-validate "$prefix/share/applications/quilbrack.desktop"
manual_warnings() {  # the warnings man gives while it lays out the installed page
  MANWIDTH=80 man --warnings -M "$prefix/share/man" 6 quilbrack 2>&1 >/dev/null
}
check "the manual page is found and renders without warnings" test -z "$(manual_warnings)"
exit_statuses() {  # how many of the game's five exit statuses the page describes
  MANWIDTH=80 man -M "$prefix/share/man" 6 quilbrack 2>/dev/null |
    grep -cE '^ {7}(0|101|102|103|201)( |$)' || true
}
check "the manual page describes every exit status" test "$(exit_statuses)" = 5

# 2. The launcher, from another folder, with a dialog that is always cancelled.
mkdir -p "$scratch/bin" "$scratch/elsewhere/pictures"
cat >"$scratch/bin/zenity" <<SCRIPT
#!/bin/sh
echo called >>"$scratch/dialog.log"
exit 1
SCRIPT
chmod +x "$scratch/bin/zenity"
cp "$source/assets/sample.png" "$scratch/elsewhere/pictures/"
export SDL_VIDEODRIVER=dummy PATH="$scratch/bin:$PATH"

# Starts the launcher from another folder and waits for what must happen: the tiles seen
# sliding in (twenty frames presented, where the screen without a picture is presented once),
# or the dialog called twice (a picture that did not load brings it back). Then closes the
# game; prints its status and the number of dialog calls.
play_until() {  # flips|dialog-again PICTURE
  local until=$1
  shift
  rm -f "$scratch/dialog.log" "$scratch/frames.log" "$scratch/launcher.err"
  # A sanitizer build wants its runtime first in the list; the probe only wraps a few calls.
  (cd "$scratch/elsewhere" && PATH=${launch_path:-$PATH} LD_PRELOAD="$probe" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    QUILBRACK_FRAME_LOG="$scratch/frames.log" exec "$prefix/games/quilbrack" "$@" \
    2>"$scratch/launcher.err") &
  local game=$! i
  for i in $(seq 400); do  # 20 s at most
    case $until in
      flips) [ "$(count '^flip ' "$scratch/frames.log")" -ge 20 ] && break ;;
      dialog-again) [ "$(count . "$scratch/dialog.log")" -ge 2 ] && break ;;
    esac
    sleep 0.05
  done
  kill -TERM "$game" 2>/dev/null || true
  local status=0
  wait "$game" || status=$?
  echo "$status $(count . "$scratch/dialog.log")"
}
count() {  # PATTERN FILE: its lines that match, 0 when there is no such file yet
  if [ -e "$2" ]; then grep -c -- "$1" "$2" || true; else echo 0; fi
}
check "a relative picture argument is played" test "$(play_until flips pictures/sample.png)" = "0 1"
check "a bad one brings the dialog back" \
  test "$(play_until dialog-again pictures/missing.png)" = "0 2"
status=0
(cd "$scratch/elsewhere" && "$prefix/games/quilbrack") || status=$?
check "without an argument a cancelled dialog ends with 201" test "$status" = 201

# Without zenity and kdialog the launcher says what to install, and the named picture plays.
mkdir -p "$scratch/no-dialog"
ln -s "$(command -v readlink)" "$(command -v dirname)" "$scratch/no-dialog/"
check "without a dialog program a named picture still plays" \
  test "$(launch_path="$scratch/no-dialog" play_until flips pictures/sample.png)" = "0 0"
check "without a dialog program the launcher says which package to install" \
  grep -q "install the package zenity" "$scratch/launcher.err"

# 3. The Debian package lists every installed file and names its dependencies.
(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null)
deb=$(ls "$scratch"/package/quilbrack_*.deb)
contents=$(dpkg-deb --contents "$deb")
for file in "${installed[@]}"; do
  check "the package holds /usr/$file" grep -q " \./usr/$file\$" <<<"$contents"
done
depends=$(dpkg-deb --field "$deb" Depends)
echo "     Depends: $depends"
check "the package depends on SDL 1.2" grep -qE 'libsdl1\.2' <<<"$depends"
check "the package depends on SDL_image 1.2" grep -q 'libsdl-image1.2' <<<"$depends"
check "the package depends on a dialog" grep -q 'zenity | kdialog' <<<"$depends"
# Debian's own checker, errors and warnings alike.
check "lintian passes the package" lintian --fail-on error,warning "$deb"

echo "$failures failed"
[ "$failures" -eq 0 ]
