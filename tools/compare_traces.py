#!/usr/bin/env python3
"""Compares two --trace files of the same run, e.g. the whole day before and after a change:

    familyday --headless --autoplay --memory-store --trace before.jsonl
    ... change, build ...
    familyday --headless --autoplay --memory-store --trace after.jsonl
    python3 tools/compare_traces.py before.jsonl after.jsonl [--within-frame]

The real-time field "rt" is ignored (headless it is the fixed step, but a windowed run's is
not). --within-frame accepts events of one frame in another order (a step that shows and
hides the same objects in a different order). Exits 1 and prints the first differences
when the traces differ."""
import json
import sys

WALL_CLOCK = {"rt"}  # real time: the fixed step headless, the clock in a window


def events(path, within_frame):
    out = []
    with open(path, encoding="utf-8") as fh:
        for line in fh:
            line = line.strip()
            if not line:
                continue
            ev = json.loads(line)
            for k in WALL_CLOCK:
                ev.pop(k, None)
            out.append(ev)
    if within_frame:
        out.sort(key=lambda e: (e.get("frame", 0), json.dumps(e, sort_keys=True)))
    return [json.dumps(e, sort_keys=True) for e in out]


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    within = "--within-frame" in argv
    a, b = events(args[0], within), events(args[1], within)
    if a == b:
        print("compare_traces: the same %d events%s" % (len(a), " (order within frames ignored)" if within else ""))
        return 0
    shown = 0
    for i in range(max(len(a), len(b))):
        x = a[i] if i < len(a) else "(none)"
        y = b[i] if i < len(b) else "(none)"
        if x != y:
            print("event %d:\n  - %s\n  + %s" % (i + 1, x, y))
            shown += 1
            if shown >= 10:
                break
    print("compare_traces: the traces differ (%d and %d events)" % (len(a), len(b)))
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
