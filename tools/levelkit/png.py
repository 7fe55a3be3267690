"""Writes 8-bit RGB and RGBA PNG files."""

import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, rows, alpha):
    """rows: `height` rows, top first, each `width` pixels of 3 bytes (4 with `alpha`)."""
    raw = bytearray()
    for row in rows:
        raw.append(0)
        raw.extend(row)
    assert len(raw) == height * (1 + width * (4 if alpha else 3))
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(_chunk(b"IHDR", header))
        out.write(_chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        out.write(_chunk(b"IEND", b""))
