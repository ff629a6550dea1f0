#!/usr/bin/env bash
# This game beside two desktop card games (AisleRiot, KPatience), one after the other on one private
# X server in the same run. For each program it prints the time to the window, the time to a settled
# first picture, the CPU used idle for 10 s and during a 10 s scripted drag of a card, and the
# resident memory 3 s after start; then each figure of this game as a ratio to the better peer.
#
#   bench/compare_peers.sh [path/to/cardgames]      (default: build/release/cardgames)
#
# Needs Xvfb, xdotool, xwd, sqlite3 and dbus-run-session; installs them and the two peers when
# missing. Every program runs with a fresh home folder, so first-run settings are the same each
# time. SHOTS=DIR keeps a capture of each window at the end of its drag.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
game=${1:-$here/../build/release/cardgames}
[ -x "$game" ] || { echo "no game binary at $game (make build first)" >&2; exit 1; }
game=$(cd "$(dirname "$game")" && pwd)/$(basename "$game")

need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)
command -v xwd >/dev/null || need+=(x11-apps)
command -v sqlite3 >/dev/null || need+=(sqlite3)
command -v dbus-run-session >/dev/null || need+=(dbus-daemon)
[ -x /usr/games/sol ] || need+=(aisleriot)
[ -x /usr/games/kpat ] || need+=(kpat)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "installing ${need[*]}" >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${need[@]}" >&2
fi

work=$(mktemp -d)
display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.05; done

ticks=$(getconf CLK_TCK)
now() { date +%s.%N; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # user + system, all threads
rss_mib() { awk '/VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$1/status"; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", b - a}'; }
percent() { awk -v t="$1" -v s="$2" -v hz="$ticks" 'BEGIN {printf "%.1f", 100 * t / hz / s}'; }

# The process named `comm` among the descendants of `pid` (the program under its launcher).
find_process() {
  local pid=$1 comm=$2 child
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$comm" ] && { echo "$pid"; return; }
  for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do find_process "$child" "$comm"; done
}

# Runs one program and prints: name window_s settled_s idle_cpu% drag_cpu% rss_mib
#   measure NAME PROCESS DRAG_FROM FIRST_CLICK COMMAND...
# DRAG_FROM and FIRST_CLICK are fractions of the window ("x,y"); FIRST_CLICK "-" clicks nothing.
measure() {
  local name=$1 comm=$2 drag_from=$3 drag_then=$4; shift 4
  local home="$work/$name-home"
  mkdir -p "$home"
  chmod 700 "$home"
  local start launcher pid="" win=""
  start=$(now)
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
    XDG_RUNTIME_DIR=$home "$@" >"$work/$name.log" 2>&1 &
  launcher=$!
  for _ in $(seq 2000); do
    [ -z "$pid" ] && pid=$(find_process "$launcher" "$comm" | head -1)
    [ -n "$pid" ] && win=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
    [ -n "$win" ] && break
    sleep 0.005
  done
  [ -n "$win" ] || { echo "$name: no window" >&2; kill "$launcher"; return 1; }
  local window_at; window_at=$(now)

  # Settled: the picture a capture shows, unchanged for a whole second; its time is when it first showed.
  local last="" changed_at=$window_at shot stamp
  while :; do
    stamp=$(now)
    shot=$(xwd -silent -id "$win" 2>/dev/null | md5sum | cut -d' ' -f1 || true)
    if [ "$shot" != "$last" ]; then last=$shot; changed_at=$stamp; fi
    awk -v a="$changed_at" -v b="$stamp" 'BEGIN {exit !(b - a >= 1.0)}' && break
    awk -v a="$start" -v b="$stamp" 'BEGIN {exit !(b - a >= 15)}' && break
    sleep 0.01
  done

  # Memory three seconds after start.
  while awk -v a="$start" -v b="$(now)" 'BEGIN {exit !(b - a < 3)}'; do sleep 0.05; done
  local rss; rss=$(rss_mib "$pid")

  local t0 t1
  t0=$(cpu_ticks "$pid"); sleep 10; t1=$(cpu_ticks "$pid")
  local idle; idle=$(percent $((t1 - t0)) 10)

  # Into a game, then a card held and moved in a circle for ten seconds at 60 moves a second.
  local geo wx wy ww wh
  eval "$(xdotool getwindowgeometry --shell "$win")"
  wx=$X; wy=$Y; ww=$WIDTH; wh=$HEIGHT
  to_screen() { awk -v x="$1" -v y="$2" -v wx="$wx" -v wy="$wy" -v ww="$ww" -v wh="$wh" \
    'BEGIN {printf "%d %d", wx + x * ww, wy + y * wh}'; }
  if [ "$drag_then" != "-" ]; then
    # shellcheck disable=SC2046
    xdotool mousemove $(to_screen ${drag_then/,/ }) click 1
    sleep 2
  fi
  local fx fy
  read -r fx fy <<<"$(to_screen ${drag_from/,/ })"
  xdotool mousemove "$fx" "$fy" mousedown 1
  t0=$(cpu_ticks "$pid")
  local end; end=$(awk -v n="$(now)" 'BEGIN {printf "%.3f", n + 10}')
  local i=0
  while awk -v e="$end" -v n="$(now)" 'BEGIN {exit !(n < e)}'; do
    read -r mx my <<<"$(awk -v i="$i" -v x="$fx" -v y="$fy" 'BEGIN {printf "%d %d", x + 60 * sin(i / 20), y + 60 - 60 * cos(i / 20)}')"
    xdotool mousemove "$mx" "$my"
    i=$((i + 1))
    sleep 0.016
  done
  t1=$(cpu_ticks "$pid")
  [ -n "${SHOTS:-}" ] && xwd -silent -id "$win" >"$SHOTS/$name-dragged.xwd"
  xdotool mouseup 1
  local drag; drag=$(percent $((t1 - t0)) 10)

  kill "$pid" 2>/dev/null || true
  wait "$launcher" 2>/dev/null || true
  echo "$name $(elapsed "$start" "$window_at") $(elapsed "$start" "$changed_at") $idle $drag $rss"
}

# The game: help pages marked seen (no rules page over the first table), the title's Pyramid button
# (its cards follow the finger; Klondike's are played by taps), then a card of the pyramid's base.
# The peers: Klondike, the face-up card of the last column.
data="$work/game-data"
mkdir -p "$data"
sqlite3 "$data/preferences.db" "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);
  PRAGMA user_version = 1;
  INSERT INTO prefs VALUES('solitaireHelp',1,'1'),('pyramidSolitaireHelp',1,'1'),('clockSolitaireHelp',1,'1'),
    ('memoryHelp',1,'1'),('pairsHelp',1,'1'),('highLowHelp',1,'1'),('howToPlay1',1,'1');"

results=()
# The peers want a session bus, as on a desktop.
results+=("$(measure cardgames cardgames 0.5,0.545 0.5,0.484 "$game" --data-dir "$data" --seed 7)")
results+=("$(measure aisleriot sol 0.925,0.72 - dbus-run-session /usr/games/sol --variation klondike)")
results+=("$(measure kpatience kpat 0.80,0.66 - dbus-run-session /usr/games/kpat --gametype klondike)")

printf '%-10s %10s %11s %10s %10s %9s\n' program window_s settled_s idle_cpu% drag_cpu% rss_MiB
for r in "${results[@]}"; do printf '%-10s %10s %11s %10s %10s %9s\n' $r; done

# Ratios of this game to the better (smaller) peer figure; CPU also as a difference in % of a core.
read -r _ gw gs gi gd gm <<<"${results[0]}"
read -r _ aw as ai ad am <<<"${results[1]}"
read -r _ kw ks ki kd km <<<"${results[2]}"
awk -v gw="$gw" -v gs="$gs" -v gi="$gi" -v gd="$gd" -v gm="$gm" \
    -v aw="$aw" -v as="$as" -v ai="$ai" -v ad="$ad" -v am="$am" \
    -v kw="$kw" -v ks="$ks" -v ki="$ki" -v kd="$kd" -v km="$km" 'BEGIN {
  min = "min"
  split("window settled idle drag memory", label, " ")
  g[1] = gw; g[2] = gs; g[3] = gi; g[4] = gd; g[5] = gm
  a[1] = aw; a[2] = as; a[3] = ai; a[4] = ad; a[5] = am
  k[1] = kw; k[2] = ks; k[3] = ki; k[4] = kd; k[5] = km
  printf "ratio to the better peer:"
  for (i = 1; i <= 5; ++i) {
    best = a[i] < k[i] ? a[i] : k[i]
    if (best > 0) printf "  %s %.2fx", label[i], g[i] / best
    else printf "  %s %s/0", label[i], g[i]
    if (i == 3) printf " (%+.1f %% of a core)", g[i] - best
  }
  printf "\n"
}'
