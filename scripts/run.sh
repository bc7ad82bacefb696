#!/usr/bin/env bash
# Builds Mirl Chords in Release (build-release/) and starts it; any arguments are files to
# import. Without a display ($DISPLAY and $WAYLAND_DISPLAY both empty) the window is shown on a
# private VNC desktop that listens on 127.0.0.1 only; the script says how to connect.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-release"

"$root/scripts/setup-deps.sh"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMIRL_TESTS=OFF >/dev/null
cmake --build "$build" --target mirl-chords --parallel "$(nproc)"
app="$build/src/app/mirl-chords"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$app" "$@"
fi

# No display: start a VNC X server bound to the loopback interface and show the window there.
port="${MIRL_VNC_PORT:-5900}"
display_number="${MIRL_VNC_DISPLAY:-$((port - 5900 + 42))}"
echo "No display found (\$DISPLAY and \$WAYLAND_DISPLAY are empty)."
echo "Starting Mirl Chords on a VNC desktop listening on 127.0.0.1:$port (no password, this"
echo "machine only). Connect with a VNC viewer to 127.0.0.1:$port, for example:"
echo "    vncviewer 127.0.0.1::$port"
echo "From another computer, tunnel it first: ssh -L $port:127.0.0.1:$port <this machine>"
echo "Stop with Ctrl+C."

Xvnc ":$display_number" -localhost -rfbport "$port" -SecurityTypes None \
    -geometry 1100x800 -depth 24 -AlwaysShared >/dev/null 2>&1 &
xvnc_pid=$!
trap 'kill "$xvnc_pid" 2>/dev/null || true' EXIT INT TERM

# Wait (bounded) for the X server to accept clients.
for _ in $(seq 1 50); do
    if [ -S "/tmp/.X11-unix/X$display_number" ]; then
        break
    fi
    if ! kill -0 "$xvnc_pid" 2>/dev/null; then
        echo "The VNC server did not start (is port $port or display :$display_number in use?" \
            "Set MIRL_VNC_PORT to another port)." >&2
        exit 1
    fi
    sleep 0.1
done

# The VNC desktop has no window manager: the window fills the desktop and follows its size
# when the viewer resizes it.
DISPLAY=":$display_number" QT_QPA_PLATFORM=xcb MIRL_FILL_SCREEN=1 "$app" "$@"
