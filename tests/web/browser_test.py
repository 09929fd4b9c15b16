#!/usr/bin/env python3
"""The browser page played in headless Chromium: served on loopback, opened through the DevTools
protocol at a phone's 540 x 960, the autopilot plays 600 game frames and the picture is checked
(a rendered city, not a blank or one-colour canvas; the HUD's timer drawn), then a fresh page
takes a touch drag that must move the human leader. Prints the frame time and writes the
screenshot."""
import argparse
import functools
import http.server
import os
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

WIDTH, HEIGHT = 540, 960
# How long the page may take to download, compile and boot under software rendering on a slow
# machine, and how long 600 game frames may take there.
LOAD_SECONDS = 180
PLAY_SECONDS = 300


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".data": "application/octet-stream", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


def serve(folder):
    """An HTTP server on 127.0.0.1 (a free port) for the page's folder, in a thread."""
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def open_page(browser, base, query):
    browser.command("Page.navigate", {"url": base + "index.html" + query})
    # The game's exports exist before the wasm is running and throw until it is.
    started = browser.wait_for("(() => { try { return Module._lootrun_game_frame() >= 0; }"
                               " catch (e) { return false; } })()", LOAD_SECONDS)
    if not started:
        raise AssertionError("the page did not start: " + " | ".join(browser.console_lines()[-10:]))


def colour_count(rows, x0, y0, x1, y1):
    return len({rows[y][x] for y in range(y0, y1) for x in range(x0, x1)})


# Milliseconds between the browser's frames over a few seconds: the frame time a player sees,
# drawing in the GPU process included.
FRAME_INTERVALS = """new Promise((done) => {
  const times = [];
  const tick = (t) => { times.push(t); if (t - times[0] < 4000) requestAnimationFrame(tick); else done(times); };
  requestAnimationFrame(tick);
}).then((t) => t.slice(1).map((x, i) => x - t[i]))"""


def check_autopilot_picture(browser, screenshot_path):
    """600 frames of the autopilot, then the picture; returns the frame times: the game's own
    (mean, p95 of each frame's work) and the browser's (mean, p95 between displayed frames)."""
    frames = browser.wait_for("Module._lootrun_game_frame() >= 600 && Module._lootrun_game_frame()", PLAY_SECONDS)
    if not frames:
        raise AssertionError("the autopilot did not reach 600 frames; at "
                             f"{browser.evaluate('Module._lootrun_game_frame()')}")
    work = (browser.evaluate("Module._lootrun_frame_ms(0)"), browser.evaluate("Module._lootrun_frame_ms(95)"))
    intervals = sorted(browser.evaluate_async(FRAME_INTERVALS))
    shown = (sum(intervals) / len(intervals), intervals[min(len(intervals) - 1, int(0.95 * len(intervals)))])
    png = browser.screenshot_png()
    if screenshot_path:
        with open(screenshot_path, "wb") as f:
            f.write(png)
    width, height, rows = devtools.read_png(png)
    if (width, height) != (WIDTH, HEIGHT):
        raise AssertionError(f"the screenshot is {width} x {height}, not {WIDTH} x {HEIGHT}")
    # A lit, shaded 3D city with crowds in several colours and a HUD: far more than a cleared
    # canvas or a flat fill shows.
    colours = colour_count(rows, 0, 0, width, height)
    if colours < 500:
        raise AssertionError(f"the picture has only {colours} colours")
    # The level clock sits at the top centre of the HUD, in white digits over a see-through bar.
    # Pure white is the HUD's text colour and nowhere in the lit, shaded city, so the digits are
    # what gives the box its white pixels (about 7% of it for "01:19").
    box = [rows[y][x] for y in range(0, height // 10) for x in range(width // 3, 2 * width // 3)]
    digits = sum(1 for p in box if p == (255, 255, 255)) / len(box)
    if digits < 0.02:
        raise AssertionError(f"no timer drawn: {digits:.1%} of the timer box is the digits' white")
    return work, shown


def check_touch_drag_moves_leader(browser):
    """A finger down in the lower half and dragged up steers the leader; returns the distance."""
    browser.wait_for("Module._lootrun_game_frame() >= 10", LOAD_SECONDS)
    x0, z0 = browser.evaluate("[Module._lootrun_leader_x(), Module._lootrun_leader_z()]")
    start_x, start_y = WIDTH // 2, int(HEIGHT * 0.7)
    browser.touch("touchStart", start_x, start_y)
    for step in range(1, 41):
        # Up and a little right, then held there: the joystick stays deflected.
        browser.touch("touchMove", start_x + min(step, 10) * 3, start_y - min(step, 10) * 12)
        time.sleep(0.05)
    browser.touch("touchEnd", 0, 0)
    x1, z1 = browser.evaluate("[Module._lootrun_leader_x(), Module._lootrun_leader_z()]")
    moved = ((x1 - x0) ** 2 + (z1 - z0) ** 2) ** 0.5
    if moved < 1.0:
        raise AssertionError(f"the leader moved {moved:.3f} under a two-second drag "
                             f"(from {x0:.2f}, {z0:.2f} to {x1:.2f}, {z1:.2f})")
    return moved


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--page", required=True, help="the folder with index.html (make web)")
    parser.add_argument("--screenshot", help="where to write the autopilot's picture")
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.page, "index.html")):
        print(f"no page in {args.page}: build it with `make web`", file=sys.stderr)
        return 1
    chromium = devtools.find_chromium()
    if chromium is None:
        print("no Chromium on PATH (set LOOTRUN_CHROMIUM); scripts/install-deps installs it", file=sys.stderr)
        return 1

    server = serve(args.page)
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    failures = []
    browser = devtools.Browser(chromium, WIDTH, HEIGHT)
    try:
        for name, query, check in (
                ("autopilot picture", "?seed=7&autopilot=1&mute=1",
                 lambda: check_autopilot_picture(browser, args.screenshot)),
                ("touch drag", "?seed=7&mute=1", lambda: check_touch_drag_moves_leader(browser))):
            try:
                open_page(browser, base, query)
                result = check()
                if name == "autopilot picture":
                    (work_mean, work_p95), (shown_mean, shown_p95) = result
                    print(f"frame time in Chromium (software WebGL 2, {WIDTH} x {HEIGHT}): between frames "
                          f"mean {shown_mean:.2f} ms, 95th percentile {shown_p95:.2f} ms; the game's work "
                          f"per frame mean {work_mean:.2f} ms, 95th percentile {work_p95:.2f} ms")
                else:
                    print(f"the touch drag moved the leader {result:.2f} m")
            except (AssertionError, devtools.DevToolsError) as e:
                failures.append(f"{name}: {e}")
    finally:
        browser.close()
        server.shutdown()
    for f in failures:
        print("FAILED " + f, file=sys.stderr)
    print(f"{2 - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
