#!/usr/bin/python3
"""An independent writer of capture files, as the mobile capture app writes them, for the import tests.

Usage: write_capture.py OUT PASSWORD [options] ORIGINAL[:EXT] ...
The manifest gets one site, one room below it, one capture per original and one control distance.
Options bend the file for the refusal tests: header fields, a flipped byte, appended bytes, swapped blocks.
"""
import argparse
import hashlib
import json
import os
import struct

from cryptography.hazmat.primitives.ciphers.aead import AESGCM

CHUNK = 1048576


def hex_id(text):
    return hashlib.md5(text.encode()).hexdigest()


def block_checksum(data):
    pieces = [hashlib.sha256(data[i:i + CHUNK]).digest() for i in range(0, len(data), CHUNK)]
    return hashlib.sha256(b"".join(pieces)).hexdigest()


def write_capture(out, password, originals, controls=None, revision=1, mm=1250.0, project="project",
                  name="Wohnhaus Süd", salt=None, prefix=None, version=1, iterations=600000, chunk=CHUNK,
                  flip=(), append=0, swap_blocks=None, size=(4032, 3024)):
    """originals: (path, ext) pairs. controls: control dicts without ids and areas (filled in here); by default one
    building distance on the first capture. salt and prefix: fixed bytes for files that must come out the same."""
    site, room = hex_id("site"), hex_id("room")
    captures, datas = [], []
    for n, (path, ext) in enumerate(originals):
        data = open(path, "rb").read()
        datas.append(data)
        base = os.path.basename(path)
        captures.append({
            "id": hex_id("%s capture%d" % (project, n) if project != "project" else "capture%d" % n), "area": room,
            "side": "n", "name": base, "ext": ext or base.rsplit(".", 1)[-1].lower(), "bytes": len(data),
            "checksum": block_checksum(data), "captured": 1700000000000 + n, "source": "camera",
            "width": size[0], "height": size[1], "sharpness": 81.5,
            "motion": [[0, 0.1, None, 9.81, None, None, None], [5, None, None, None, None, None, None]],
        })
    if controls is None:
        controls = [{"role": "control", "a": "P1", "b": "P2", "mm": mm, "sigma": 2.0,
                     "evidence": "Laser Küche Nordwand", "image": 0 if captures else None}]
    filled = []
    for n, c in enumerate(controls):
        c = dict(c)
        c["id"] = hex_id("control" if n == 0 and project == "project" else "%s control%d" % (project, n))
        c["area"] = room
        c["image"] = captures[c["image"]]["id"] if c.get("image") is not None else None
        c.setdefault("recorded", 1700000000500 + n)
        filled.append(c)
    manifest = {
        "version": 1, "id": hex_id(project), "name": name, "revision": revision,
        "changed": 1700000001000,
        "areas": [
            {"id": site, "name": "Haus", "kind": "site", "parent": None, "to": None},
            {"id": room, "name": "Küche", "kind": "room", "parent": site, "to": None},
        ],
        "captures": captures, "controls": filled,
    }
    plain = json.dumps(manifest, ensure_ascii=False).encode()

    salt = salt if salt is not None else os.urandom(16)
    prefix = prefix if prefix is not None else os.urandom(8)
    header = b"ORTVCAM1" + struct.pack("<III", version, iterations, chunk) + salt + prefix
    header += struct.pack("<I", len(plain) + 16)
    key = hashlib.pbkdf2_hmac("sha256", password.encode(), salt, 600000, 32)
    gcm = AESGCM(key)

    def seal(index, data):
        return gcm.encrypt(prefix + struct.pack(">I", index), data, header + struct.pack(">I", index))

    blocks = [seal(0, plain)]
    index = 0
    for data in datas:
        for i in range(0, len(data), CHUNK):
            index += 1
            blocks.append(seal(index, data[i:i + CHUNK]))
    if swap_blocks:
        i, j = swap_blocks
        blocks[i], blocks[j] = blocks[j], blocks[i]
    body = bytearray(header + b"".join(blocks))
    for offset in flip:
        body[offset] ^= 0x01
    body += b"\0" * append
    with open(out, "wb") as f:
        f.write(body)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("out")
    p.add_argument("password")
    p.add_argument("originals", nargs="*")
    p.add_argument("--version", type=int, default=1)
    p.add_argument("--iterations", type=int, default=600000)
    p.add_argument("--chunk", type=int, default=CHUNK)
    p.add_argument("--revision", type=int, default=1)
    p.add_argument("--mm", type=float, default=1250.0)
    p.add_argument("--flip", type=int, action="append", default=[])
    p.add_argument("--append", type=int, default=0)
    p.add_argument("--swap-blocks", type=int, nargs=2)
    a = p.parse_intermixed_args()
    originals = [(spec.partition(":")[0], spec.partition(":")[2]) for spec in a.originals]
    write_capture(a.out, a.password, originals, revision=a.revision, mm=a.mm, version=a.version,
                  iterations=a.iterations, chunk=a.chunk, flip=a.flip, append=a.append, swap_blocks=a.swap_blocks)


if __name__ == "__main__":
    main()
