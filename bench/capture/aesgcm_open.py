#!/usr/bin/python3
"""The peer of the transfer benchmark: python3-cryptography's AESGCM opening every block of a capture file
(key derived before the clock starts). Prints the seconds spent opening blocks."""
import hashlib
import json
import struct
import sys
import time

from cryptography.hazmat.primitives.ciphers.aead import AESGCM

path, password = sys.argv[1], sys.argv[2]
with open(path, "rb") as f:
    header = f.read(48)
    key = hashlib.pbkdf2_hmac("sha256", password.encode(), header[20:36], 600000, 32)
    gcm, prefix = AESGCM(key), header[36:44]
    (mlen,) = struct.unpack("<I", header[44:48])
    start = time.perf_counter()

    def open_block(index, block):
        i = struct.pack(">I", index)
        return gcm.decrypt(prefix + i, block, header + i)

    manifest = json.loads(open_block(0, f.read(mlen)))
    index = 0
    for c in manifest["captures"]:
        left = c["bytes"]
        while left:
            n = min(left, 1048576)
            index += 1
            open_block(index, f.read(n + 16))
            left -= n
    print(time.perf_counter() - start)
