"""Runs the picture example in a scratch folder and reads the PNG it wrote:
the bench along its bottom, the burner, tripod and beaker drawn above it in
the program's own colours, white laboratory at its top."""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

qvlab, script = sys.argv[1], os.path.abspath(sys.argv[2])
with tempfile.TemporaryDirectory() as folder:
    run = subprocess.run([qvlab, script], cwd=folder, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"qvlab exited with {run.returncode}: {run.stderr}")
    data = open(os.path.join(folder, "lab.png"), "rb").read()

if data[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit("lab.png is no PNG")
at, chunks = 8, {}
while at < len(data):
    (length,) = struct.unpack(">I", data[at:at + 4])
    kind = data[at + 4:at + 8]
    body = data[at + 8:at + 8 + length]
    if zlib.crc32(kind + body) != struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0]:
        sys.exit(f"chunk {kind} fails its CRC")
    chunks[kind] = chunks.get(kind, b"") + body
    at += 12 + length
width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
if (depth, colour) != (8, 2):
    sys.exit(f"expected 8-bit RGB, got depth {depth} colour type {colour}")
raw = zlib.decompress(chunks[b"IDAT"])
rows = [raw[r * (3 * width + 1) + 1:(r + 1) * (3 * width + 1)] for r in range(height)]


def pixels(row):
    return {tuple(row[i:i + 3]) for i in range(0, len(row), 3)}


failures = []
# The three bodies span about 95 pixels; the picture adds 40 each side.
if not 150 <= width <= 260 or not 300 <= height <= 480:
    failures.append(f"a {width} x {height} picture does not frame the burner, tripod and beaker")
if pixels(rows[0]) != {(255, 255, 255)}:
    failures.append("the top row is not the white laboratory")
if (255, 255, 255) in pixels(rows[-1]):
    failures.append("the bottom row is not the bench")
drawn = set().union(*(pixels(row) for row in rows[: height - 125]))
if len(drawn) < 6:
    failures.append(f"only {len(drawn)} colours above the bench: the apparatus is not drawn")
if failures:
    sys.exit("\n".join(failures))
