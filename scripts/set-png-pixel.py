#!/usr/bin/env python3
"""Sets one pixel of an 8-bit indexed PNG, as zanview --export writes them
for VLO, to a palette index: python3 set-png-pixel.py PICTURE X Y INDEX.

The image data is inflated, the pixel's byte changed, deflated again, and
the IDAT chunk written with its CRC made anew; the other chunks stay."""
import struct, sys, zlib
path, x, y, index = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
data = open(path, 'rb').read()
chunks, at = [], 8
while at < len(data):
    length, kind = struct.unpack('>I4s', data[at:at + 8])
    chunks.append([kind, data[at + 8:at + 8 + length]])
    at += 12 + length
width, height, depth, colour_type = struct.unpack('>IIBB', chunks[0][1][:10])
assert colour_type == 3 and depth == 8, 'not an 8-bit indexed PNG'
rows = bytearray(zlib.decompress(b''.join(c for k, c in chunks if k == b'IDAT')))
stride = width + 1
assert all(rows[r * stride] == 0 for r in range(height)), 'a row with a filter'
before = rows[y * stride + 1 + x]
rows[y * stride + 1 + x] = index
out = [c for c in chunks if c[0] != b'IDAT']
out.insert(next(i for i, c in enumerate(out) if c[0] == b'IEND'), [b'IDAT', zlib.compress(bytes(rows))])
with open(path, 'wb') as f:
    f.write(data[:8])
    for kind, body in out:
        f.write(struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body)))
print(f'{path}: pixel ({x}, {y}) was palette index {before}, is now {index}')
