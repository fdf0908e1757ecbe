#!/usr/bin/env python3
"""The Windows program's splash under Wine: its first frame, and its second against a floor.

The game and the floor (packaging/windows/splash_floor.cpp: a borderless window of the
splash's size, and a second later an empty one of the board's size, with the same Qt) take
turns on the X display this is given (scripts/windows: a private Xvfb under openbox, and its
Wine prefix): a warm-up run of each that counts for nothing, then --runs runs of each, the game
first and the floor first in turn. An X client of the script's own (Xlib through ctypes)
fills the root window with magenta, a colour neither program paints, records the moment each
window of the screen maps as it reads the event, and reads the screen where the first window
is, over and over, until it holds its first frame, and again 0.7 s later.

Checked (the exit status): in every run of the game the splash's first frame is its whole
frame, the logo drawn: it is the frame the splash shows 0.7 s later, pixel for pixel, not a
blank rectangle before it. (Wine 10 maps every program's window black before the program's
first paint reaches it, the floor's too: that black is Wine's, and the first frame judged is
the first one painted.) Measured (printed, judged by nothing): the medians of first window
mapped -> next window mapped, and -> next window painted (half the middle of the window no
longer magenta), for the game (splash -> board) and for the floor, and their ratio.

Exit status: 0 passed, 1 failed, 77 skipped (no X display).
"""

import argparse
import ctypes
import os
import shlex
import signal
import statistics
import subprocess
import sys
import time

MAGENTA = 0xFF00FF
SETTLED_S = 0.7
RUN_TIMEOUT_S = 30.0


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class X:
    """The few calls of Xlib this needs, on a connection of its own."""

    MAP_NOTIFY = 19
    SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
    Z_PIXMAP = 2

    def __init__(self):
        x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + \
            [ctypes.c_void_p] * 7
        x.XSetWindowBackground.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
        x.XClearWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                         ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                         ctypes.c_ulong] + [ctypes.c_void_p] * 5
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.c_void_p]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSetErrorHandler.restype = ctypes.c_void_p
        self.x = x
        self.dpy = x.XOpenDisplay(None)
        if not self.dpy:
            raise OSError(f"cannot open the X display {os.environ.get('DISPLAY')!r}")
        # A window that goes between the event and the question about it is no error here.
        self._ignore = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
            lambda _d, _e: 0)
        x.XSetErrorHandler(self._ignore)
        self.root = x.XDefaultRootWindow(self.dpy)
        x.XSelectInput(self.dpy, self.root, self.SUBSTRUCTURE_NOTIFY_MASK)
        x.XSetWindowBackground(self.dpy, self.root, MAGENTA)
        x.XClearWindow(self.dpy, self.root)
        x.XSync(self.dpy, 0)

    def maps(self):
        """The windows mapped since the last call, as (time read, window)."""
        found = []
        event = (ctypes.c_long * 24)()
        while self.x.XPending(self.dpy):
            self.x.XNextEvent(self.dpy, event)
            now = time.monotonic()
            if ctypes.c_int.from_buffer(event).value == self.MAP_NOTIFY:
                found.append((now, event[5]))  # XMapEvent.window
        return found

    def geometry(self, window):
        """(x, y, width, height) of a top-level window, or None once it is gone."""
        root = ctypes.c_ulong()
        x, y = ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = (ctypes.c_uint() for _ in range(4))
        if not self.x.XGetGeometry(self.dpy, window, ctypes.byref(root), ctypes.byref(x),
                                   ctypes.byref(y), ctypes.byref(w), ctypes.byref(h),
                                   ctypes.byref(border), ctypes.byref(depth)):
            return None
        return (x.value, y.value, w.value, h.value)

    def pixels(self, box):
        """The screen's pixels in a box, as 32-bit values, row by row (bytes)."""
        x, y, w, h = box
        image = self.x.XGetImage(self.dpy, self.root, x, y, w, h, 0xFFFFFFFF, self.Z_PIXMAP)
        if not image:
            return None
        try:
            rows = [ctypes.string_at(image.contents.data + row * image.contents.bytes_per_line,
                                     w * 4) for row in range(h)]
        finally:
            self.x.XDestroyImage(image)
        return b"".join(rows)

    def close_windows_of(self, pid):
        """Asks every managed window of a process to close, as a close box does."""
        atom = lambda name: self.x.XInternAtom(self.dpy, name, 0)
        clients = self.property(self.root, atom(b"_NET_CLIENT_LIST"))
        protocols, delete = atom(b"WM_PROTOCOLS"), atom(b"WM_DELETE_WINDOW")
        for window in clients:
            if self.property(window, atom(b"_NET_WM_PID"))[:1] != [pid]:
                continue
            message = ClientMessage(type=33, window=window, message_type=protocols, format=32)
            message.data[0] = delete
            self.x.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(message))
        self.x.XFlush(self.dpy)

    def property(self, window, name):
        kind, fmt = ctypes.c_ulong(), ctypes.c_int()
        count, after = ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        if self.x.XGetWindowProperty(self.dpy, window, name, 0, 4096, 0, 0, ctypes.byref(kind),
                                     ctypes.byref(fmt), ctypes.byref(count),
                                     ctypes.byref(after), ctypes.byref(data)) != 0 or \
                not data.value:
            return []
        try:
            values = (ctypes.c_ulong * count.value).from_address(data.value)
            return list(values) if fmt.value == 32 else []
        finally:
            self.x.XFree(data)


def not_magenta(pixels):
    """The share of the pixels that are not the root's magenta."""
    count = len(pixels) // 4
    magenta = sum(1 for i in range(0, len(pixels), 4)
                  if int.from_bytes(pixels[i:i + 3], "little") == MAGENTA)
    return (count - magenta) / count if count else 0.0


def unpainted(pixels):
    """Whether a read of a window is black all over: Wine 10 maps a window so before the
    program's first paint reaches it, every program's (the floor's too)."""
    return max(pixels[0::4]) == 0 and max(pixels[1::4]) == 0 and max(pixels[2::4]) == 0


def middle(box):
    x, y, w, h = box
    return (x + w // 4, y + h // 4, max(1, w // 2), max(1, h // 2))


def run_once(x, command, env):
    """One run: the program started, its first window's first frame, the next window mapped and
    painted, then the program closed. Returns a dict of what was seen."""
    x.maps()
    started = time.monotonic()
    proc = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    seen = {}
    first = None  # (window, box)
    frames = []  # (time read, pixels): each change of the first window after its first frame
    try:
        while True:
            if time.monotonic() - started > RUN_TIMEOUT_S:
                raise RuntimeError(f"{command[-1]}: no second window within {RUN_TIMEOUT_S} s")
            if proc.poll() is not None:
                raise RuntimeError(f"{command[-1]} ended early ({proc.returncode})")
            for when, window in x.maps():
                box = x.geometry(window)
                if box is None or box[2] < 100 or box[3] < 100:
                    continue
                if first is None:
                    first = (window, box)
                    seen["first_mapped"] = when
                    seen["first_box"] = box
                elif window != first[0] and "next_mapped" not in seen:
                    seen["next_mapped"] = when
                    seen["next_box"] = box
            if first is not None and "first_frame" not in seen:
                pixels = x.pixels(first[1])
                if pixels is not None and not_magenta(pixels) >= 0.5 and unpainted(pixels):
                    seen.setdefault("unpainted_at", time.monotonic())
                elif pixels is not None and not_magenta(pixels) >= 0.5:
                    seen["first_frame"] = pixels
                    seen["first_frame_at"] = time.monotonic()
                    frames = [(seen["first_frame_at"], pixels)]
            if "first_frame_at" in seen and "settled" not in seen:
                pixels = x.pixels(first[1])
                if pixels is not None and pixels != frames[-1][1]:
                    frames.append((time.monotonic(), pixels))
                if time.monotonic() - seen["first_frame_at"] >= SETTLED_S:
                    seen["settled"] = pixels
                    # When the splash first showed what it shows settled.
                    seen["whole_at"] = next(
                        (when for when, frame in frames if frame == pixels), time.monotonic())
            if "next_mapped" in seen:
                pixels = x.pixels(middle(seen["next_box"]))
                if pixels is not None and not_magenta(pixels) >= 0.5:
                    seen["next_painted"] = time.monotonic()
                    break
            time.sleep(0.0005)
        # The windows after the splash settle, then the program is asked to close.
        time.sleep(0.5)
        x.close_windows_of(proc.pid)
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait(timeout=5)
    finally:
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait(timeout=5)
    return seen


def write_png(pixels, box, path):
    """A read of the screen as a PNG, to look at."""
    _, _, w, h = box
    subprocess.run(["convert", "-size", f"{w}x{h}", "-depth", "8", "bgra:-", "-alpha", "off",
                    str(path)], input=pixels, check=True, capture_output=True, timeout=20)


def same_share(a, b):
    if a is None or b is None or len(a) != len(b):
        return 0.0
    count = len(a) // 4
    same = sum(1 for i in range(0, len(a), 4) if a[i:i + 3] == b[i:i + 3])
    return same / count


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("game", help="the Windows program")
    parser.add_argument("floor", help="the floor program, built with the same Qt")
    parser.add_argument("--launcher", type=shlex.split, default=["wine"],
                        help="what runs a Windows program (default: wine)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--frames", metavar="DIR",
                        help="write the splash's first and settled frames of each game run here")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        print("SKIP: no X display", flush=True)
        return 77
    x = X()
    env = {k: v for k, v in os.environ.items() if not k.startswith("QT_")}
    programs = {"game": [*args.launcher, args.game], "floor": [*args.launcher, args.floor]}
    results = {"game": [], "floor": []}
    blank = []
    for run in range(args.runs + 1):
        order = ["game", "floor"] if run % 2 == 0 else ["floor", "game"]
        for name in order:
            seen = run_once(x, programs[name], env)
            mapped = seen["next_mapped"] - seen["first_mapped"]
            painted = seen["next_painted"] - seen["first_mapped"]
            first_is_whole = same_share(seen.get("first_frame"), seen.get("settled"))
            whole_after = seen["whole_at"] - seen["first_frame_at"]
            black = ""
            if "unpainted_at" in seen:
                black_ms = 1000 * (seen["first_frame_at"] - seen["unpainted_at"])
                black = f" (Wine showed the window black {black_ms:.0f} ms before it)"
            print(f"{'warm-up' if run == 0 else f'run {run}'} {name}: next window mapped "
                  f"{mapped * 1000:.0f} ms, painted {painted * 1000:.0f} ms after the first "
                  f"mapped; the first window's first frame is {first_is_whole:.1%} of its "
                  f"settled one, which it showed {whole_after * 1000:.0f} ms after it{black}",
                  flush=True)
            if name == "game" and first_is_whole < 1.0:
                blank.append(run)
            if name == "game" and args.frames:
                os.makedirs(args.frames, exist_ok=True)
                for frame in ("first_frame", "settled"):
                    write_png(seen[frame], seen["first_box"],
                              os.path.join(args.frames, f"run{run}-{frame}.png"))
            if run > 0:
                results[name].append((mapped, painted))
    game_mapped = statistics.median(m for m, _ in results["game"])
    floor_mapped = statistics.median(m for m, _ in results["floor"])
    game_painted = statistics.median(p for _, p in results["game"])
    floor_painted = statistics.median(p for _, p in results["floor"])
    print(f"splash -> board mapped: game {game_mapped:.3f} s, floor {floor_mapped:.3f} s, "
          f"{game_mapped / floor_mapped:.3f} x the floor", flush=True)
    print(f"splash -> board painted: game {game_painted:.3f} s, floor {floor_painted:.3f} s, "
          f"{game_painted / floor_painted:.3f} x the floor", flush=True)
    if blank:
        print(f"FAIL: the splash's first frame was not its whole frame in runs {blank}",
              flush=True)
        return 1
    print("PASS: the splash's first frame holds the logo in every run", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
