#!/usr/bin/env python3
"""What the real window does with the fake backend's hostile pictures.

For each case the fake backend runs with `--hostile <case>`, the client starts logged in as the
demo account under a virtual X server (with BRINDLOW_REPORT_FRAMES, so that every frame it swaps
is seen), and is led by clicks to where the picture shows:

  pop-up cases (scan-jpeg, ztxt-png)   the announcement pop-up opens by itself after start-up
  ticket cases (*-ticket)              side menu, Support, the first ticket's thread
  icon cases (svg-icon*)               side menu, Store, a plan, the policy, the checkout sheet

It prints per case: when the step was first on screen (the pop-up's dimmed backdrop, counted from
the client's start, or the first frame after the click), when the picture's place stopped changing
(the picture, or its "Image", drawn), how the window kept drawing (the longest time without a
frame from its first frame until the pop-up was seen; the frames of the half second after a
click, while a sheet slides in), the peak resident memory, whether the client still runs,
and which of the files a picture named were opened (the icon cases run under strace). A
screenshot of each end state goes to the out folder.

usage: scripts/measure-pictures.py [--build DIR] [--client PROGRAM] [--out DIR] [--wait SECONDS] CASE...
"""

import argparse
import json
import os
import pathlib
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Window coordinates of the demo's controls in a 400 x 900 window.
MENU_BUTTON = (30, 32)
MENU_SUPPORT = (100, 477)
MENU_STORE = (80, 421)
FIRST_TICKET = (150, 165)
FIRST_PLAN = (150, 275)
POLICY_AGREE = (200, 628)
POPUP_CLOSE = (347, 379)
# Where the first message bubble of a thread, and the checkout sheet's first icon, lie.
BUBBLE = (28, 320, 268, 193)
ICON = (28, 500, 40, 40)
# A point the announcement dialog's backdrop dims and no dialog covers, and its colour dimmed.
BACKDROP = (200, 880)
DIMMED = "949495"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def free_display():
    n = 90
    while os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
        n += 1
    return f":{n}"


def run(*args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


class Client:
    def __init__(self, program, base, display, home, trace_file=None):
        env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=f"{home}/.config",
                   XDG_DATA_HOME=f"{home}/.local/share", XDG_RUNTIME_DIR=home,
                   DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent", BRINDLOW_API_BASE=base,
                   BRINDLOW_VERSION_URL=f"{base}/gh/tarnhollow/minsupver@main/brindlow.json",
                   BRINDLOW_REPORT_FRAMES="1")
        program = [str(program)]
        if trace_file:
            program = ["strace", "-f", "-qq", "-e", "trace=openat,open,stat,newfstatat,connect",
                       "-o", trace_file] + program
        self.started = time.monotonic()
        self.process = subprocess.Popen(program, env=env, stdout=subprocess.PIPE,
                                        stderr=open(f"{home}/client.log", "w"), text=True)
        self.frames = []
        threading.Thread(target=self._read, daemon=True).start()
        self.pid = self._client_pid(trace_file is not None)
        self.peak_kib = 0

    def _client_pid(self, traced):
        if not traced:
            return self.process.pid
        for _ in range(100):
            children = run("pgrep", "-P", str(self.process.pid)).stdout.split()
            if children:
                return int(children[0])
            time.sleep(0.05)
        return self.process.pid

    def _read(self):
        for line in self.process.stdout:
            if line.startswith("frame"):
                self.frames.append(time.monotonic())

    def peak(self):
        try:
            for line in open(f"/proc/{self.pid}/status"):
                if line.startswith("VmHWM:"):
                    self.peak_kib = max(self.peak_kib, int(line.split()[1]))
        except OSError:
            pass
        return self.peak_kib

    def alive(self):
        return self.process.poll() is None

    def stop(self):
        self.peak()
        if self.alive():
            self.process.kill()
        self.process.wait()


def window_id(display):
    for _ in range(150):
        out = run("xdotool", "search", "--onlyvisible", "--name", "^Brindlow VPN$",
                  env=dict(os.environ, DISPLAY=display)).stdout.split()
        if out:
            return out[0]
        time.sleep(0.2)
    return None


def click(display, window, point):
    run("xdotool", "mousemove", "--window", window, str(point[0]), str(point[1]), "click", "1",
        env=dict(os.environ, DISPLAY=display))


def pixel(display, window, point):
    out = run("import", "-window", window, "-crop", f"1x1+{point[0]}+{point[1]}", "-depth", "8",
              "txt:-", env=dict(os.environ, DISPLAY=display)).stdout
    for token in out.split():
        if token.startswith("#") and len(token) >= 7:
            return token[1:7].lower()
    return None


def region(display, window, box):
    x, y, w, h = box
    return subprocess.run(["import", "-window", window, "-crop", f"{w}x{h}+{x}+{y}", "-depth", "8", "rgb:-"],
                          capture_output=True, env=dict(os.environ, DISPLAY=display)).stdout


def shoot(display, window, path):
    run("import", "-window", window, str(path), env=dict(os.environ, DISPLAY=display))


def wait_with_peaks(client, seconds, until=None):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        client.peak()
        if until and until():
            return True
        time.sleep(0.1)
    return False


def longest_pause(frames, start, end):
    marks = [start] + [f for f in frames if start <= f <= end] + [end]
    return max(b - a for a, b in zip(marks, marks[1:]))


def measure(case, build, client_program, out, wait, display):
    port = free_port()
    base = f"http://127.0.0.1:{port}"
    backend_args = [str(build / "tools" / "fake-backend" / "brindlow-fake-backend"), "--port", str(port)]
    if case != "none":
        backend_args += ["--hostile", case]
    backend = subprocess.Popen(backend_args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    home = tempfile.mkdtemp(prefix="brindlow-measure.")
    result = {"case": case}
    client = None
    try:
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", port), 0.2).close()
                break
            except OSError:
                time.sleep(0.1)
        request = urllib.request.Request(f"{base}/v1/auth/login", method="POST",
                                         data=b'{"email":"demo@brindlow.example","password":"demo-pass-2026"}',
                                         headers={"Content-Type": "application/json"})
        token = json.load(urllib.request.urlopen(request))["data"]["token"]
        os.makedirs(f"{home}/.config/brindlow")
        with open(f"{home}/.config/brindlow/brindlow.ini", "w") as settings:
            settings.write(f"[Auth]\ntoken={token}\nemail=demo@brindlow.example\nloginType=email\n\n"
                           "[Language]\nlanguage=en\nlanguagePreferenceSaved=true\n")
        icon_case = case.startswith("svg-icon")
        trace = f"{home}/trace" if icon_case else None
        client = Client(client_program, base, display, home, trace)
        window = window_id(display)
        if not window:
            result["error"] = "no window"
            return result
        popup_case = case in ("scan-jpeg", "ztxt-png", "none")
        if popup_case:
            # The pop-up opens by itself: its backdrop dims the bottom of the window.
            step = client.started
            shown = wait_with_peaks(client, wait, lambda: pixel(display, window, BACKDROP) == DIMMED)
            shown_at = time.monotonic()
            result["first frame of the step (s)"] = round(shown_at - step, 2) if shown else None
            # From the window's first frame until the pop-up is seen.
            result["longest pause between frames (s)"] = round(
                longest_pause(client.frames, client.frames[0] if client.frames else step, shown_at), 2)
            wait_with_peaks(client, 5)
        else:
            # The demo's own pop-up first, then the way to the picture.
            wait_with_peaks(client, 6)
            click(display, window, POPUP_CLOSE)
            wait_with_peaks(client, 1.5)
            click(display, window, MENU_BUTTON)
            wait_with_peaks(client, 1.5)
            if icon_case:
                click(display, window, MENU_STORE)
                wait_with_peaks(client, 2.5)
                click(display, window, FIRST_PLAN)
                wait_with_peaks(client, 2)
                step = time.monotonic()
                click(display, window, POLICY_AGREE)
            else:
                click(display, window, MENU_SUPPORT)
                wait_with_peaks(client, 2.5)
                step = time.monotonic()
                click(display, window, FIRST_TICKET)
            # The picture's place, until it stops changing: the picture, or "Image", drawn.
            box = ICON if icon_case else BUBBLE
            last, changed = None, step
            end = time.monotonic() + wait
            while time.monotonic() < end:
                client.peak()
                now = region(display, window, box)
                if now != last:
                    last, changed = now, time.monotonic()
                time.sleep(0.05)
            after = [f for f in client.frames if f > step]
            result["first frame of the step (s)"] = round(after[0] - step, 2) if after else None
            result["picture's place settled (s)"] = round(changed - step, 2)
            # A window that decodes on its own thread keeps swapping frames while the sheet slides in.
            result["frames in the step's first 0.5 s"] = len([f for f in client.frames if step <= f <= step + 0.5])
        result["peak resident memory (MiB)"] = round(client.peak() / 1024, 1)
        result["alive"] = client.alive()
        if client.alive():
            shoot(display, window, out / f"{case}.png")
        client.stop()
        if trace:
            named = ("brindlow-hostile-local.jpg", "brindlow-hostile.css", "127.0.0.1/share")
            opened = set()
            for line in open(trace, errors="replace"):
                for name in named:
                    if name in line:
                        opened.add(name)
            result["files the picture named, opened"] = sorted(opened) or "none"
            # The trace saw the client's own opens (its settings file), so "none" means none.
            result["trace saw the settings file"] = "brindlow.ini" in open(trace, errors="replace").read()
    finally:
        if client:
            client.stop()
        backend.kill()
        backend.wait()
        shutil.rmtree(home, ignore_errors=True)
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=str(ROOT / "build-release"))
    parser.add_argument("--client", help="another client program (default: the build's)")
    parser.add_argument("--out", default=str(ROOT / "build-release" / "pictures"))
    parser.add_argument("--wait", type=float, default=15)
    parser.add_argument("cases", nargs="+")
    args = parser.parse_args()
    build = pathlib.Path(args.build)
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    display = free_display()
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1000x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1)
        for case in args.cases:
            client = pathlib.Path(args.client) if args.client else build / "src" / "brindlow-vpn"
            print(json.dumps(measure(case, build, client, out, args.wait, display), ensure_ascii=False), flush=True)
    finally:
        xvfb.kill()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
