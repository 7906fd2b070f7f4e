#!/usr/bin/python3
"""The reference captures of the capture self-test and the window tour, written by the independent writer
below a base folder:

  target/Aufnahmeproben/Raum-gross.oaufnahme   a room scan of a few MiB (several blocks)
  Test/AUF-02/Referenz/Chromium-Probe.oaufnahme  a 640 x 480 picture and a detail picture; measure 0 a scale
                                                 distance, 1 a building distance, 2 a building distance whose
                                                 evidence is the picture
  Test/AUF-02/Referenz/Raum.oaufnahme          a second room picture

Usage: write_reference_captures.py BASE PASSWORD
Salts and nonces are fixed, so the files come out byte for byte the same on every build.
"""
import hashlib
import math
import os
import struct
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from write_capture import write_capture  # noqa: E402


def png(width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
            chunk(b"IEND", b""))


def wall_picture(x, y):
    # A plastered wall with a window opening and its reveal: enough structure for edges and a preview.
    inside = 220 <= x < 420 and 120 <= y < 330
    reveal = 205 <= x < 435 and 105 <= y < 345 and not inside
    if inside:
        return (150, 185, 215)
    if reveal:
        return (120, 118, 110)
    shade = 200 + int(12 * math.sin(x / 37.0) * math.cos(y / 23.0))
    return (shade, shade - 6, shade - 16)


def room_picture(x, y):
    floor = y > 360
    door = 80 <= x < 200 and 120 <= y <= 360
    if door:
        return (140, 96, 60)
    if floor:
        return (170, 150, 120)
    return (228, 224, 214)


def room_cloud(points):
    # Binary PLY of a 4.2 x 3.6 x 2.5 m room: points on its floor, ceiling and four walls.
    header = ("ply\nformat binary_little_endian 1.0\ncomment Raum gross\nelement vertex %d\n"
              "property float x\nproperty float y\nproperty float z\nend_header\n" % points).encode()
    body = bytearray()
    w, d, h = 4.2, 3.6, 2.5
    for i in range(points):
        u = (i * 0.6180339887) % 1.0
        v = (i * 0.7548776662) % 1.0
        face = i % 6
        if face == 0:
            p = (u * w, v * d, 0.0)
        elif face == 1:
            p = (u * w, v * d, h)
        elif face == 2:
            p = (u * w, 0.0, v * h)
        elif face == 3:
            p = (u * w, d, v * h)
        elif face == 4:
            p = (0.0, u * d, v * h)
        else:
            p = (w, u * d, v * h)
        body.extend(struct.pack("<fff", *p))
    return header + bytes(body)


def fixed(name, n):
    return hashlib.sha256(name.encode()).digest()[:n]


def write(path, password, originals, controls, project, revision=1, size=(640, 480)):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    name = os.path.basename(path)
    tmp = path + ".neu"
    write_capture(tmp, password, originals, controls=controls, revision=revision, project=project,
                  name=project, salt=fixed(name + " salt", 16), prefix=fixed(name + " nonce", 8), size=size)
    os.replace(tmp, path)


def main():
    base, password = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        def original(name, data):
            p = os.path.join(work, name)
            with open(p, "wb") as f:
                f.write(data)
            return (p, "")

        cloud = original("Raum-gross.ply", room_cloud(250000))
        write(os.path.join(base, "target", "Aufnahmeproben", "Raum-gross.oaufnahme"), password, [cloud],
              [{"role": "control", "a": "Ecke NO", "b": "Ecke NW", "mm": 4200.0, "sigma": 3.0,
                "evidence": "Laser Raum Nordwand", "image": None}],
              "Raum gross", size=(0, 0))

        picture = original("Chromium-Probe.png", png(640, 480, wall_picture))
        detail = original("Laibung.png", png(320, 240, lambda x, y: wall_picture(x + 160, y + 120)))
        references = os.path.join(base, "Test", "AUF-02", "Referenz")
        write(os.path.join(references, "Chromium-Probe.oaufnahme"), password, [picture, detail],
              [{"role": "scale", "a": "M1", "b": "M2", "mm": 1000.0, "sigma": 0.5,
                "evidence": "Maßstab an der Wand", "image": None},
               {"role": "control", "a": "P1", "b": "P2", "mm": 2300.0, "sigma": 2.0,
                "evidence": "Laser Wandlänge", "image": None},
               {"role": "control", "a": "F1", "b": "F2", "mm": 1010.0, "sigma": 2.0,
                "evidence": "Laser Fensterbreite", "image": 0}],
              "Chromium-Probe")

        room = original("Raum.png", png(640, 480, room_picture))
        write(os.path.join(references, "Raum.oaufnahme"), password, [room],
              [{"role": "control", "a": "T1", "b": "T2", "mm": 885.0, "sigma": 2.0,
                "evidence": "Laser Türbreite", "image": 0}],
              "Raum", revision=2)


if __name__ == "__main__":
    main()
