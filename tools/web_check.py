#!/usr/bin/env python3
"""Plays the browser build in headless Chromium and checks what the page prints.

Serves build/web/ on 127.0.0.1, opens the page in Debian's Chromium (WebGL 2 on SwiftShader)
and talks to it over the DevTools protocol with a small WebSocket client of our own, so the
check needs nothing beyond Python and Chromium.

  web_check.py --web build/web --query 'autoplay&fast' --expect 'autoplay done: 10 of 10 levels done'
  web_check.py --web build/web --query 'autoplay' --screenshot-at 20 --screenshot out.png
  web_check.py --web build/web --bench bench/web.json     # sizes, first frame, frame times

Exits 0 when the expected line appeared (and the page exited with 0 where it exits), 77 when
Chromium is not installed (CTest's skip code), 1 otherwise.
"""
import argparse
import base64
import functools
import gzip
import http.server
import json
import os
import shutil
import socket
import socketserver
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

SKIP = 77


def find_chromium():
    for name in (os.environ.get("CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{".wasm": "application/wasm"})

    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    httpd = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
    httpd.daemon_threads = True
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    return httpd


class WebSocket:
    """Just enough of RFC 6455 for the DevTools protocol: text frames, client-masked."""

    def __init__(self, url):
        assert url.startswith("ws://")
        hostport, path = url[5:].split("/", 1)
        host, port = hostport.split(":")
        self.sock = socket.create_connection((host, int(port)), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        req = (f"GET /{path} HTTP/1.1\r\nHost: {hostport}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(req.encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(1)
            if not chunk:
                raise ConnectionError("DevTools closed the connection during the handshake")
            head += chunk
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise ConnectionError("DevTools refused the WebSocket: " + head.decode(errors="replace"))
        self.buf = b""

    def send(self, text):
        data = text.encode()
        hdr = bytes([0x81])
        n = len(data)
        if n < 126:
            hdr += bytes([0x80 | n])
        elif n < 65536:
            hdr += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            hdr += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        self.sock.sendall(hdr + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _read(self, n):
        while len(self.buf) < n:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise ConnectionError("DevTools closed the connection")
            self.buf += chunk
        out, self.buf = self.buf[:n], self.buf[n:]
        return out

    def recv(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(n)
            op = b0 & 0x0F
            if op == 0x8:
                raise ConnectionError("DevTools closed the WebSocket")
            if op in (0x9, 0xA):  # ping/pong: nothing to answer for our use
                continue
            message += payload
            if b0 & 0x80:
                return message.decode()


class DevTools:
    def __init__(self, ws_url):
        self.ws = WebSocket(ws_url)
        self.next_id = 0
        self.events = []

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my_id:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})
            self.events.append(msg)

    def evaluate(self, expr):
        r = self.call("Runtime.evaluate", expression=expr, returnByValue=True)
        return r.get("result", {}).get("value")

    def take_console(self):
        lines = []
        rest = []
        for ev in self.events:
            if ev.get("method") == "Runtime.consoleAPICalled":
                args = ev["params"].get("args", [])
                lines.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
            elif ev.get("method") == "Runtime.exceptionThrown":
                d = ev["params"].get("exceptionDetails", {})
                lines.append("page exception: " + str(d.get("exception", {}).get("description", d.get("text"))))
            else:
                rest.append(ev)
        self.events = []
        return lines


def start_chromium(exe, profile, width, height):
    flags = [exe, "--headless=new", "--remote-debugging-port=0", f"--user-data-dir={profile}",
             "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--disable-quic", "--disable-extensions",
             "--mute-audio", "--autoplay-policy=no-user-gesture-required",
             "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
             "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
             "--disable-backgrounding-occluded-windows",
             f"--window-size={width},{height}", "about:blank"]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        flags.insert(1, "--no-sandbox")  # Chromium will not start as root otherwise
    proc = subprocess.Popen(flags, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    port_file = os.path.join(profile, "DevToolsActivePort")
    deadline = time.time() + 30
    while time.time() < deadline:
        if proc.poll() is not None:
            raise RuntimeError("Chromium exited at start: " + proc.stderr.read().decode(errors="replace")[-2000:])
        if os.path.exists(port_file):
            with open(port_file) as f:
                first = f.readline().strip()
            if first.isdigit():
                return proc, int(first)
        time.sleep(0.1)
    proc.kill()
    raise RuntimeError("Chromium did not open its DevTools port in 30 s")


def page_socket(port):
    deadline = time.time() + 15
    while time.time() < deadline:
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=5) as r:
            for t in json.load(r):
                if t.get("type") == "page":
                    return t["webSocketDebuggerUrl"]
        time.sleep(0.2)
    raise RuntimeError("no page target in Chromium")


def png_colours(path, limit=4096):
    """Distinct colours in an 8-bit RGB(A) PNG (enough to tell a drawn frame from a blank one)."""
    import zlib
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return 0
    pos, idat, w, h, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype not in (2, 6):
                return 0
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 3 if ctype == 2 else 4
    raw = zlib.decompress(idat)
    stride = w * bpp
    prev = bytearray(stride)
    seen = set()
    for y in range(h):
        ft = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ft == 1:
                line[i] = (line[i] + a) & 255
            elif ft == 2:
                line[i] = (line[i] + b) & 255
            elif ft == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ft == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        if y % 8 == 0:
            for x in range(0, w, 4):
                seen.add(bytes(line[x * bpp:x * bpp + 3]))
                if len(seen) >= limit:
                    return len(seen)
        prev = line
    return len(seen)


def gz_size(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), 9))


def wait_for(dt, expr, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if dt.evaluate(expr):
            return True
        time.sleep(0.2)
        dt.take_console()
    return False


def check_persistence(dt, base):
    """Settings outlive reloads: a whole day in the page's own store leaves "Unlock" at 10; a
    reload in the middle of the next run loses nothing; a level-0 replay after it reads the
    stored 10 and keeps it (progress never goes down)."""
    unlock = "window.localStorage.getItem('familyday:Unlock')"
    done = "window.familyday && window.familyday.done"
    dt.call("Page.navigate", url=base + "?autoplay&fast&quiet&store=browser")
    if not wait_for(dt, done, 300):
        return "the whole day in the page's store did not finish"
    if dt.evaluate(unlock) != "10":
        return f"after the whole day Unlock is {dt.evaluate(unlock)!r}, not '10'"
    dt.call("Page.navigate", url=base + "?autoplay&quiet&store=browser&level=3")
    wait_for(dt, "window.familyday && window.familyday.startedMs > 0", 60)
    time.sleep(3)
    dt.call("Page.reload", ignoreCache=False)
    wait_for(dt, "window.familyday && window.familyday.startedMs > 0", 60)
    if dt.evaluate(unlock) != "10":
        return f"a reload during play left Unlock at {dt.evaluate(unlock)!r}"
    dt.call("Page.navigate", url=base + "?autoplay&fast&quiet&store=browser&level=0")
    if not wait_for(dt, done, 300):
        return "the level-0 replay did not finish"
    if dt.evaluate("window.familyday.exitCode") != 0:
        return "the level-0 replay failed"
    if dt.evaluate(unlock) != "10":
        return f"replaying level 0 after a reload left Unlock at {dt.evaluate(unlock)!r}"
    return ""


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--web", default="build/web", help="the folder make web wrote")
    ap.add_argument("--query", default="autoplay&fast", help="the page's query string, without '?'")
    ap.add_argument("--expect", default="", help="a line the page must print")
    ap.add_argument("--timeout", type=float, default=600.0)
    ap.add_argument("--size", default="1280x720")
    ap.add_argument("--screenshot", default="", help="PNG to write")
    ap.add_argument("--screenshot-at", type=float, default=-1.0, help="seconds after start (default: at the end)")
    ap.add_argument("--screenshot-after", default="",
                    help="take the screenshot --screenshot-at seconds after the page printed a line with this text")
    ap.add_argument("--min-colours", type=int, default=0,
                    help="fail unless the screenshot has at least this many colours (a drawn world, not a blank page)")
    ap.add_argument("--bench", default="", help="write sizes, first-frame time and frame times as JSON here")
    ap.add_argument("--bench-seconds", type=float, default=20.0)
    ap.add_argument("--log", default="", help="write everything the page printed here")
    ap.add_argument("--persistence", action="store_true",
                    help="check that settings outlive reloads (see check_persistence)")
    a = ap.parse_args()

    exe = find_chromium()
    if not exe:
        print("web_check: skipped, no Chromium (apt-get install chromium)")
        return SKIP
    if not os.path.exists(os.path.join(a.web, "index.html")):
        print(f"web_check: skipped, {a.web}/index.html is missing (make web builds it)")
        return SKIP
    width, height = (int(v) for v in a.size.lower().split("x"))
    httpd = serve(a.web)
    url = f"http://127.0.0.1:{httpd.server_address[1]}/index.html" + (("?" + a.query) if a.query else "")
    if a.bench:
        sep = "&" if a.query else "?"
        url += f"{sep}bench"
    profile = tempfile.mkdtemp(prefix="familyday-chromium-")
    proc = None
    printed = []
    try:
        proc, port = start_chromium(exe, profile, width, height)
        dt = DevTools(page_socket(port))
        dt.call("Runtime.enable")
        dt.call("Page.enable")
        dt.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1, mobile=False)
        if a.persistence:
            base = f"http://127.0.0.1:{httpd.server_address[1]}/index.html"
            why = check_persistence(dt, base)
            for line in dt.take_console():
                printed.append(line)
            print("web_check: settings outlive reloads" if not why else f"web_check: {why}")
            return 1 if why else 0
        t0 = time.time()
        dt.call("Page.navigate", url=url)
        shot_done = not a.screenshot
        shot_from = None
        state = {}
        frame_samples = []
        found = not a.expect
        while time.time() - t0 < a.timeout:
            time.sleep(0.25)
            state = dt.evaluate("window.familyday ? JSON.stringify({done: familyday.done, code: familyday.exitCode,"
                                " started: familyday.startedMs, first: familyday.firstFrameMs}) : '{}'")
            state = json.loads(state or "{}")
            for line in dt.take_console():
                printed.append(line)
                print("page: " + line, flush=True)
                if a.expect and a.expect in line:
                    found = True
                if a.screenshot_after and shot_from is None and a.screenshot_after in line:
                    shot_from = time.time()
            if a.screenshot_after:  # counted from that line; -1 until it appears
                elapsed = time.time() - shot_from if shot_from else -1.0
            else:
                elapsed = time.time() - t0
            if not shot_done and state.get("started") and elapsed >= 0 and (a.screenshot_at < 0 or elapsed >= a.screenshot_at):
                if a.screenshot_at >= 0:
                    png = base64.b64decode(dt.call("Page.captureScreenshot", format="png")["data"])
                    with open(a.screenshot, "wb") as f:
                        f.write(png)
                    shot_done = True
                    print(f"web_check: screenshot {a.screenshot} at {elapsed:.1f} s")
            if a.bench and shot_done and state.get("started") and not frame_samples:
                # Frame times of the running game, measured by the page's own clock.
                js = ("new Promise(function(res){var t=[],last=performance.now(),end=last+%d;"
                      "function f(now){t.push(now-last);last=now;if(now<end)requestAnimationFrame(f);else res(t);}"
                      "requestAnimationFrame(f);})") % int(a.bench_seconds * 1000)
                r = dt.call("Runtime.evaluate", expression=js, awaitPromise=True, returnByValue=True)
                frame_samples = r.get("result", {}).get("value") or [0]
                for line in dt.take_console():
                    printed.append(line)
                break
            if state.get("done"):
                break
            if found and not a.bench and a.expect and shot_done:
                break
            if shot_done and not a.expect and not a.bench:
                break
        if a.screenshot and not shot_done:
            png = base64.b64decode(dt.call("Page.captureScreenshot", format="png")["data"])
            with open(a.screenshot, "wb") as f:
                f.write(png)
            print(f"web_check: screenshot {a.screenshot} at the end")
        if a.bench:
            ms = sorted(frame_samples[1:] or [0])
            files = ["index.html", "familyday.js", "familyday.wasm", "familyday.data"]
            sizes = {f: os.path.getsize(os.path.join(a.web, f)) for f in files if os.path.exists(os.path.join(a.web, f))}
            gz = {f: gz_size(os.path.join(a.web, f)) for f in sizes}
            first = (state.get("first") or 0)
            out = {
                "bytes": sizes, "gzip_bytes": gz, "gzip_total": sum(gz.values()),
                "first_frame_ms_from_navigation": first,
                "frame_ms_median": ms[len(ms) // 2], "frame_ms_p99": ms[min(len(ms) - 1, int(len(ms) * 0.99))],
                "frames": len(ms),
            }
            with open(a.bench, "w") as f:
                json.dump(out, f, indent=1)
            print("web_check: " + json.dumps(out))
        if a.log:
            with open(a.log, "w") as f:
                f.write("\n".join(printed) + "\n")
        if not found:
            print(f"web_check: the page never printed {a.expect!r} (state {state})")
            return 1
        if a.screenshot and a.min_colours:
            n = png_colours(a.screenshot)
            print(f"web_check: the screenshot has {n} colours")
            if n < a.min_colours:
                print(f"web_check: fewer than {a.min_colours}: the page drew no world")
                return 1
        if state.get("done") and state.get("code") not in (0, None):
            print(f"web_check: the page exited with {state.get('code')}")
            return 1
        return 0
    except (RuntimeError, ConnectionError, OSError) as e:
        print(f"web_check: {e}")
        return 1
    finally:
        if proc:
            proc.kill()
            proc.wait()
        httpd.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
