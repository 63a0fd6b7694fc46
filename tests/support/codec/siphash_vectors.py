#!/usr/bin/env python3
"""Independent SipHash-c-d with 128-bit output, used to produce the vectors embedded in
siphash_test.cpp. Checks itself against published SipHash-2-4-128 vectors first, then
prints SipHash-1-3-128 vectors as C++ table rows.

Run: python3 siphash_vectors.py
"""

MASK = (1 << 64) - 1


def rotl(x, b):
    return ((x << b) | (x >> (64 - b))) & MASK


def sip_round(v):
    v[0] = (v[0] + v[1]) & MASK
    v[1] = rotl(v[1], 13) ^ v[0]
    v[0] = rotl(v[0], 32)
    v[2] = (v[2] + v[3]) & MASK
    v[3] = rotl(v[3], 16) ^ v[2]
    v[0] = (v[0] + v[3]) & MASK
    v[3] = rotl(v[3], 21) ^ v[0]
    v[2] = (v[2] + v[1]) & MASK
    v[1] = rotl(v[1], 17) ^ v[2]
    v[2] = rotl(v[2], 32)


def siphash128(c, d, k0, k1, message):
    v = [k0 ^ 0x736F6D6570736575, k1 ^ 0x646F72616E646F6D ^ 0xEE,
         k0 ^ 0x6C7967656E657261, k1 ^ 0x7465646279746573]
    padded = message + bytes(7 - len(message) % 8) + bytes([len(message) & 0xFF])
    for i in range(0, len(padded), 8):
        m = int.from_bytes(padded[i:i + 8], "little")
        v[3] ^= m
        for _ in range(c):
            sip_round(v)
        v[0] ^= m
    v[2] ^= 0xEE
    for _ in range(d):
        sip_round(v)
    first = v[0] ^ v[1] ^ v[2] ^ v[3]
    v[1] ^= 0xDD
    for _ in range(d):
        sip_round(v)
    second = v[0] ^ v[1] ^ v[2] ^ v[3]
    return first, second


def words(hex_bytes):
    raw = bytes.fromhex(hex_bytes)
    return int.from_bytes(raw[:8], "little"), int.from_bytes(raw[8:], "little")


KEY = bytes(range(16))
K0 = int.from_bytes(KEY[:8], "little")
K1 = int.from_bytes(KEY[8:], "little")

# Published SipHash-2-4-128 outputs (key 00..0f, message 00..len-1), as output bytes.
REFERENCE_24 = {
    0: "a3817f04ba25a8e66df67214c7550293",
    1: "da87c1d86b99af44347659119b22fc45",
    7: "a1f1ebbed8dbc153c0b84aa61ff08239",
    8: "3b62a9ba6258f5610f83e264f31497b4",
    15: "5493e99933b0a8117e08ec0f97cfc3d9",
    63: "5150d1772f50834a503e069a973fbd7c",
}

for length, expected in REFERENCE_24.items():
    got = siphash128(2, 4, K0, K1, bytes(range(length)))
    if got != words(expected):
        raise SystemExit("SipHash-2-4-128 disagrees with the reference at length %d" % length)

print("// SipHash-1-3-128, key 00..0f, message 00..len-1: {length, first, second}")
for length in (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 63):
    first, second = siphash128(1, 3, K0, K1, bytes(range(length)))
    print("{%d, 0x%016xULL, 0x%016xULL}," % (length, first, second))

print("// SipHash-1-3-128 of text keys with k0 = 0, k1 = 0xb33780d1db3dcb27")
MAP_KEY = 0xB33780D1DB3DCB27
for text in ("", "/index.html", "/vite.svg", "/assets/index-B-p1RUyF.js"):
    first, second = siphash128(1, 3, 0, MAP_KEY, text.encode())
    print('{"%s", 0x%016xULL, 0x%016xULL},' % (text, first, second))
