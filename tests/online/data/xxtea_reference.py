#!/usr/bin/env python3
"""Reference XXTEA (the corrected Block TEA of Wheeler and Needham, 1998), written from the published
description, to derive the expected values of the cipher tests independently of the C++ code.

Run: python3 xxtea_reference.py   (prints the vectors the tests hold)
"""
import base64
import struct

DELTA = 0x9E3779B9
MASK = 0xFFFFFFFF


def mx(y, z, total, p, e, key):
    return ((((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((total ^ y) + (key[(p & 3) ^ e] ^ z))) & MASK


def encrypt_words(v, key):
    v = list(v)
    n = len(v)
    if n < 2:
        return v
    rounds = 6 + 52 // n
    total = 0
    z = v[n - 1]
    for _ in range(rounds):
        total = (total + DELTA) & MASK
        e = (total >> 2) & 3
        for p in range(n):
            y = v[(p + 1) % n]
            v[p] = (v[p] + mx(y, z, total, p, e, key)) & MASK
            z = v[p]
    return v


def decrypt_words(v, key):
    v = list(v)
    n = len(v)
    if n < 2:
        return v
    rounds = 6 + 52 // n
    total = (rounds * DELTA) & MASK
    y = v[0]
    for _ in range(rounds):
        e = (total >> 2) & 3
        for p in range(n - 1, -1, -1):
            z = v[(p - 1) % n]
            v[p] = (v[p] - mx(y, z, total, p, e, key)) & MASK
            y = v[p]
        total = (total - DELTA) & MASK
    return v


def key_words(key_text):
    raw = key_text.encode("utf-8")[:16].ljust(16, b"\0")
    return list(struct.unpack("<4I", raw))


def enciphered_form_data(json_text, key_text):
    """The "data" field: UTF-8 words (little-endian, zero padded) plus a length word, enciphered, Base64."""
    raw = json_text.encode("utf-8")
    padded = raw.ljust((len(raw) + 3) // 4 * 4, b"\0")
    words = list(struct.unpack("<%dI" % (len(padded) // 4), padded)) + [len(raw)]
    out = encrypt_words(words, key_words(key_text))
    return base64.b64encode(struct.pack("<%dI" % len(out), *out)).decode("ascii")


def hexwords(v):
    return " ".join("%08x" % w for w in v)


if __name__ == "__main__":
    vectors = [
        ([0, 0, 0, 0], [0, 0]),
        ([0, 0, 0, 0], [0x01020304, 0x05060708]),
        ([0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F], [0x00112233, 0x44556677]),
        ([0xFFFFFFFF] * 4, [0xFFFFFFFF] * 3),
        ([0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210], list(range(1, 14))),
    ]
    for key, plain in vectors:
        cipher = encrypt_words(plain, key)
        assert decrypt_words(cipher, key) == plain
        print("key", hexwords(key), "| plain", hexwords(plain), "| cipher", hexwords(cipher))
    for text, key in [('{"score":"12","name":"A"}', "0123456789abcde"), ("{}", "k"), ("hello", "0123456789abcdef-long")]:
        print(repr(text), repr(key), enciphered_form_data(text, key))
