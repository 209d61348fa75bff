# shellcheck shell=bash
# A session of the program under Xvfb for scripts/screenshot and
# scripts/measure-cpu: a temporary home whose settings database holds one
# gauge system "Simulator" on gauge-sim's port, gauge-sim streaming, and the
# program started in it. Sourced, not run; call session_start, then the
# other functions, and session_stop (also on exit). session_sql, when set
# before session_start, is run on the settings database after the system is
# put in (e.g. to give it Bluetooth addresses).

session_dir=""
session_pids=()
session_sql=${session_sql:-}
# Further gauge-sim options, split at blanks (measure-cpu: "--noise").
session_sim_options=${session_sim_options:-}
build=${BUILD_DIR:-build}

# session_start <rate in rounds per second> [program arguments...]
session_start() {
  local rate=$1
  shift
  session_dir=$(mktemp -d)
  export HOME="$session_dir/home" XDG_CONFIG_HOME="$session_dir/home/.config" XDG_RUNTIME_DIR="$session_dir/run"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  trap session_stop EXIT

  local display=90
  while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >"$session_dir/xvfb.log" 2>&1 &
  session_pids+=($!)
  export DISPLAY=":$display"
  unset QT_QPA_PLATFORM
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

  "$build/tools/gauge-sim/gauge-sim" --link "$session_dir/can" --rate "$rate" \
    --weight 242.5,251.0,268.5,259.0 --camber=-1.25,-1.10,-0.80,-0.95 \
    --toe 0.8,-0.6,0.3,0.2 --ride-height 45.0,46.5,52.0,51.5 $session_sim_options >"$session_dir/gauge-sim.log" 2>&1 &
  session_pids+=($!)
  for _ in $(seq 50); do [ -e "$session_dir/can" ] && break; sleep 0.1; done

  local folder="$HOME/Documents/QMVeltrano/QMAlignor"
  mkdir -p "$folder/car_images"
  sqlite3 "$folder/data_v2.sqlite" <resources/database_schema.sql
  sqlite3 "$folder/data_v2.sqlite" <resources/database_defaultdata.sql
  sqlite3 "$folder/data_v2.sqlite" "DELETE FROM systems;
    INSERT INTO systems (name, can_interface, can_id) VALUES ('Simulator', '$session_dir/can', 0);"
  [ -z "$session_sql" ] || sqlite3 "$folder/data_v2.sqlite" "$session_sql"

  "$build/src/shell/QMAlignora" "$@" >"$session_dir/program.log" 2>&1 &
  program_pid=$!
  session_pids+=("$program_pid")
  sleep 2
}

session_stop() {
  local pid
  for pid in "${session_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${session_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  session_pids=()
  [ -n "$session_dir" ] && rm -rf "$session_dir"
  session_dir=""
}

# Windows open at the screen's top left corner: there is no window manager.
session_click() {
  xdotool mousemove "$1" "$2" click 1
  sleep "${3:-1}"
}

# session_shot <file> <width> <height>: the screen's top left corner.
session_shot() {
  import -window root -crop "$2x$3+0+0" +repage "$1"
}

# session_window <title pattern> [seconds, default 10]: prints the id of the
# first shown window whose title matches (a regular expression), waiting
# for it at most that long; fails when none comes.
session_window() {
  local id tries=$((${2:-10} * 10))
  for _ in $(seq "$tries"); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  echo "session: no window \"$1\" came up" >&2
  return 1
}

# session_shot_window <file> <window id>: the screen where that window is
# (a dialog opens where Qt places it: there is no window manager).
session_shot_window() {
  # shellcheck disable=SC2034  # all set by the eval, not all used
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$2")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"
}

# session_click_in <window id> <x> <y> [seconds to wait after]: a click at a
# point inside that window.
session_click_in() {
  # shellcheck disable=SC2034  # all set by the eval, not all used
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  session_click $((X + $2)) $((Y + $3)) "${4:-1}"
}

# session_gone <window id> [seconds, default 5]: waits until the window is
# no longer shown; fails when it stays.
session_gone() {
  local tries=$((${2:-5} * 10))
  for _ in $(seq "$tries"); do
    xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  echo "session: window $1 stays open" >&2
  return 1
}

# session_answer_box <seconds> <main window id>: a message box of the
# program (titled "Alignora" like the main window) that comes up within that
# time is answered with Return; none coming is no fault, one that stays open
# fails.
session_answer_box() {
  local id="" status=0
  for _ in $(seq $(($1 * 10))); do
    id=$(xdotool search --onlyvisible --name '^Alignora$' 2>/dev/null | grep -vx "$2" | head -n 1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || return 0
  sleep 0.5
  xdotool windowfocus "$id" key Return || true
  session_gone "$id" 5 || status=1
  # The focus falls back to the screen, not to the main window, whose menus
  # would then not take keys.
  xdotool windowfocus "$2" || true
  sleep 0.5
  return $status
}

# The CPU time (user and system) the program has used, in clock ticks.
session_cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$program_pid/stat"
}

# The debug log of the running measurement, when there is one.
session_debug_log() {
  ls "$HOME"/Documents/QMVeltrano/QMAlignor/log_*.csv 2>/dev/null | head -n 1
}
