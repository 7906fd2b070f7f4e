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

    site, room = hex_id("site"), hex_id("room")
    captures, datas = [], []
    for n, spec in enumerate(a.originals):
        path, _, ext = spec.partition(":")
        data = open(path, "rb").read()
        datas.append(data)
        name = os.path.basename(path)
        captures.append({
            "id": hex_id("capture%d" % n), "area": room, "side": "n", "name": name,
            "ext": ext or name.rsplit(".", 1)[-1].lower(), "bytes": len(data), "checksum": block_checksum(data),
            "captured": 1700000000000 + n, "source": "camera", "width": 4032, "height": 3024,
            "sharpness": 81.5, "motion": [[0, 0.1, None, 9.81, None, None, None], [5, None, None, None, None, None, None]],
        })
    controls = [{
        "id": hex_id("control"), "area": room, "role": "building", "a": "P1", "b": "P2", "mm": a.mm, "sigma": 2.0,
        "evidence": "Laser Küche Nordwand", "image": captures[0]["id"] if captures else None,
        "recorded": 1700000000500,
    }]
    manifest = {
        "version": 1, "id": hex_id("project"), "name": "Wohnhaus Süd", "revision": a.revision,
        "changed": 1700000001000,
        "areas": [
            {"id": site, "name": "Haus", "kind": "site", "parent": None, "to": None},
            {"id": room, "name": "Küche", "kind": "room", "parent": site, "to": None},
        ],
        "captures": captures, "controls": controls,
    }
    plain = json.dumps(manifest, ensure_ascii=False).encode()

    salt, prefix = os.urandom(16), os.urandom(8)
    header = b"ORTVCAM1" + struct.pack("<III", a.version, a.iterations, a.chunk) + salt + prefix
    header += struct.pack("<I", len(plain) + 16)
    key = hashlib.pbkdf2_hmac("sha256", a.password.encode(), salt, 600000, 32)
    gcm = AESGCM(key)

    def seal(index, data):
        return gcm.encrypt(prefix + struct.pack(">I", index), data, header + struct.pack(">I", index))

    blocks = [seal(0, plain)]
    index = 0
    for data in datas:
        for i in range(0, len(data), CHUNK):
            index += 1
            blocks.append(seal(index, data[i:i + CHUNK]))
    if a.swap_blocks:
        i, j = a.swap_blocks
        blocks[i], blocks[j] = blocks[j], blocks[i]
    body = bytearray(header + b"".join(blocks))
    for offset in a.flip:
        body[offset] ^= 0x01
    body += b"\0" * a.append
    with open(a.out, "wb") as f:
        f.write(body)


if __name__ == "__main__":
    main()
