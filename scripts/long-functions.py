#!/usr/bin/env python3
"""Function bodies longer than N lines (default 40) in .cpp files under the given folders,
counted from the first signature line to the closing brace; relies on the house format
(a function's braces alone on their lines at column 0).

    scripts/long-functions.py 40 src/frame src/show
"""
import re, sys, pathlib
limit = int(sys.argv[1]) if len(sys.argv) > 1 else 40
rows = []
for root in sys.argv[2:] or ["src"]:
    for p in sorted(pathlib.Path(root).rglob("*.cpp")):
        lines = p.read_text(errors="replace").splitlines()
        i = 0
        while i < len(lines):
            if lines[i] != "{": i += 1; continue
            j, sig = i - 1, []
            while j >= 0 and lines[j].strip() and not lines[j].startswith(("}", "//", "#")) \
                    and not lines[j].rstrip().endswith(";"):
                sig.insert(0, lines[j].strip()); j -= 1
            k = i + 1
            while k < len(lines) and lines[k] != "}": k += 1
            n = k - i + 1 + len(sig)
            if n > limit:
                m = re.search(r"([\w:~]+)\s*\(", " ".join(sig))
                rows.append((n, m.group(1) if m else " ".join(sig)[:60], f"{p}:{i + 1 - len(sig)}"))
            i = k + 1
for n, name, loc in sorted(rows, reverse=True): print(f"{n:5d}  {name:55s} {loc}")
