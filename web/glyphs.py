#!/usr/bin/env python3
"""Writes every character the game can draw to OUT: printable ASCII and every other character
that appears in the game's sources and content files. The page's fonts are cut to these."""
import pathlib
import sys

out, *roots = sys.argv[1:]
chars = {chr(c) for c in range(0x20, 0x7F)}
for root in roots:
    for path in pathlib.Path(root).rglob("*"):
        if path.is_file() and path.suffix in {".cpp", ".h", ".json", ".txt", ".xml"}:
            chars.update(c for c in path.read_text(encoding="utf-8", errors="ignore") if c >= "\xa0")
pathlib.Path(out).parent.mkdir(parents=True, exist_ok=True)
pathlib.Path(out).write_text("".join(sorted(chars)), encoding="utf-8")
