"""Packs PNG images into a Windows .ico file whose entries keep the PNG coding, as the
icon group of the program's resources takes them (windres copies each entry as is).
Usage: make_icon_group.py OUT.ico IMAGE.png...   (each image square, at most 256 pixels)"""
import struct
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_size(data):
    if not data.startswith(PNG_SIGNATURE) or data[12:16] != b"IHDR":
        raise ValueError("not a PNG image")
    return struct.unpack(">II", data[16:24])


def icon_file(images):
    header = struct.pack("<HHH", 0, 1, len(images))
    entries = b""
    offset = len(header) + 16 * len(images)
    for data in images:
        width, height = png_size(data)
        if width != height or width > 256:
            raise ValueError(f"an icon image must be square and at most 256 pixels, not {width}x{height}")
        # Width and height 0 stand for 256; 32 bits per pixel; then the image's length and offset.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return header + entries + b"".join(images)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    images = []
    for path in argv[2:]:
        with open(path, "rb") as f:
            images.append(f.read())
    with open(argv[1], "wb") as f:
        f.write(icon_file(images))


if __name__ == "__main__":
    main(sys.argv)
