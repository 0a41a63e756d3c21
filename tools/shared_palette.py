"""The colours a picture may use: the fixed entries of the program's shared
256-colour palette, as the palette manager builds it on Linux (the fallback
system colours at 0-9 and 245-255, the program colours at 210-245).

Every colour of a picture is snapped to one of these at build time, so the
loader's nearest-colour lookup finds each table entry exactly and what the
contact sheet shows is what the laboratory shows.
"""

# index: (red, green, blue)
SYSTEM = {
    0: (0, 0, 0),
    1: (128, 0, 0),
    2: (0, 128, 0),
    3: (128, 128, 0),
    4: (0, 0, 128),
    5: (128, 0, 128),
    6: (0, 128, 128),
    7: (192, 192, 192),
    8: (192, 220, 192),
    9: (166, 202, 240),
    245: (255, 102, 0),
    246: (255, 251, 240),
    247: (160, 160, 164),
    248: (128, 128, 128),
    249: (255, 0, 0),
    250: (0, 255, 0),
    251: (255, 255, 0),
    252: (0, 0, 255),
    253: (255, 0, 255),
    254: (0, 255, 255),
    255: (255, 255, 255),
}

PROGRAM = {
    219: (255, 255, 255),
    221: (192, 70, 70),
    222: (128, 50, 59),
    223: (80, 25, 25),
    226: (96, 96, 96),
    227: (160, 160, 160),
    241: (160, 160, 240),
}

# Index 234: the transparent colour. A picture never paints it; its key
# entry carries this colour so that key and transparency agree.
TRANSPARENT = (150, 150, 100)
TRANSPARENT_INDEX = 234

# Where the lookup should land for each colour a picture may use (the first
# index of that colour, as the platform's nearest-index lookup answers).
USABLE = {}
for table in (SYSTEM, PROGRAM):
    for index, rgb in sorted(table.items()):
        if rgb not in USABLE.values():
            USABLE[index] = rgb


def nearest(rgb):
    """The usable colour nearest to rgb (squared distance, first wins)."""
    best = None
    for index in sorted(USABLE):
        c = USABLE[index]
        d = sum((a - b) ** 2 for a, b in zip(rgb, c))
        if best is None or d < best[0]:
            best = (d, c)
    return best[1]


def parse_colour(text):
    """'#rrggbb' -> (r, g, b)."""
    text = text.strip()
    if len(text) != 7 or text[0] != '#':
        raise ValueError(f"colour {text!r} is not #rrggbb")
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))
