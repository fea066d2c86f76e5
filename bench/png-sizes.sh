#!/bin/bash
# The size of every PNG gesso-cli writes beside the one Pillow writes at its defaults, for the same
# pixels: console screens, maps and tile sheets made with gesso-cli, Tiled's example tile sheets
# (true colour, and quantised to 256 colours), the indexed PNGs of the test fixtures, and the
# pictures of bench/compare.sh. Every input goes through a BMP, which both tools then write as PNG.
#   bench/png-sizes.sh [path/to/gesso-cli]      KEEP=1 keeps the work folder
set -euo pipefail

GESSO=${1:-build/gesso-cli}
PYTHON=/usr/bin/python3
[ -x "$GESSO" ] || { echo "png-sizes.sh: no gesso-cli at $GESSO" >&2; exit 1; }
GESSO=$(cd "$(dirname "$GESSO")" && pwd)/$(basename "$GESSO")
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/gesso-png-sizes-XXXXXX")
[ "${KEEP:-}" = 1 ] || trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# Pictures drawn from 8 x 8 tiles as console levels are (a ground band, scattered tiles, runs of
# one tile), cut into characters and a map by gesso-cli and drawn back by it: screens, a whole
# level, the same at 3 x zoom, and the character set as a sheet.
"$PYTHON" - "$SOURCE" <<'PY'
import random, sys
from PIL import Image
random.seed(7)
palette = []
for i in range(256):
    palette += [(i * 73) & 255, (i * 151) & 255, (i * 29) & 255]
def level(w, h, ntiles, colours, name):
    tiles = []
    for t in range(ntiles):
        cols = random.sample(range(1, colours), 3)
        tiles.append([0] * 64 if t % 4 == 0 else [random.choice([0] + cols) for _ in range(64)])
    tw, th = w // 8, h // 8
    m = [[0] * tw for _ in range(th)]
    for y in range(th):
        for x in range(tw):
            if y > th * 2 // 3: m[y][x] = 1 + x % 4
            elif random.random() < 0.15: m[y][x] = random.randrange(ntiles)
            elif random.random() < 0.1 and x > 0: m[y][x] = m[y][x - 1]
    px = bytes(tiles[m[y // 8][x // 8]][(y % 8) * 8 + x % 8] for y in range(h) for x in range(w))
    im = Image.frombytes('P', (w, h), px)
    im.putpalette(palette)
    im.save(name)
level(256, 240, 48, 4, 'nes.bmp')
level(320, 224, 96, 16, 'md.bmp')
level(4096, 480, 160, 16, 'md-level.bmp')
# The picture of the size issue: 4096 x 4096, 200 colours, 4 x 4 blocks, rows of blocks repeating.
side = 4096
blocks = [bytes(random.randrange(200) for _ in range(16)) for _ in range(64)]
layout = [[random.randrange(64) for _ in range(side // 4)] for _ in range(64)]
rows = b''.join(b''.join(blocks[layout[(y // 4) % 64][tx]][(y % 4) * 4:(y % 4) * 4 + 4] for tx in range(side // 4))
                for y in range(side))
im = Image.frombytes('P', (side, side), rows)
im.putpalette([random.randrange(256) for _ in range(768)])
im.save('blocks8.bmp')
im.convert('RGB').save('blocks24.bmp')
PY
for s in nes:nes md:megadrive md-level:megadrive; do
    name=${s%%:*}
    "$GESSO" tilemap "$name.bmp" "$name.xml" "$name.map" --system "${s#*:}" >/dev/null 2>&1
done
for m in nes md md-level; do
    "$GESSO" render "$m.map" "$m-render.png"
    "$GESSO" render --zoom 3/1 "$m.map" "$m-x3.png"
    "$GESSO" convert --charset "$m.xml" "$m-sheet.set"
    "$GESSO" convert "$m-sheet.set" "$m-sheet.png"
done
for f in *.png; do "$GESSO" convert "$f" "${f%.png}.bmp"; rm "$f"; done

# Tiled's examples (installed with tiled) and the indexed fixtures.
"$PYTHON" - "$SOURCE" <<'PY'
import glob, os, sys
from PIL import Image
ex = '/usr/share/doc/tiled/examples'
for p in ['rpg/beach_tileset.png', 'tmw_desert_spacing.png', 'buch-outdoor.png', 'sewer_tileset.png',
          'isometric_grass_and_water.png', 'sticker-knight/sprites.png', 'sticker-knight/preview.png',
          'sticker-knight/ui/backgroundSet.png']:
    if not os.path.exists(os.path.join(ex, p)):
        continue
    n = os.path.basename(p)[:-4]
    im = Image.open(os.path.join(ex, p)).convert('RGB')
    im.save('tiled-' + n + '.bmp')
    im.quantize(256).save('tiled-' + n + '-256.bmp')
for p in glob.glob(os.path.join(sys.argv[1], 'tests/fixtures/png/palette-*.png')):
    Image.open(p).save('fixture-' + os.path.basename(p)[:-4] + '.bmp')
PY

# bench/compare.sh's pictures at 4096 x 4096.
"$PYTHON" - <<'PY'
import random
from PIL import Image
side = 4096
random.seed(1)
band = bytes(((x >> 5) & 0xFF) for x in range(side))
noisy = []
for k in range(97):
    row = bytearray(band)
    for x in random.sample(range(side), side // 8):
        row[x] = random.randrange(256)
    noisy.append(bytes(row))
shift = [bytes((i + s) & 0xFF for i in range(256)) for s in range(256)]
rows = b"".join(noisy[y % 97].translate(shift[(y >> 5) & 0xFF]) for y in range(side))
palette = []
for i in range(256):
    palette += [(47 * i) & 0xFF, (123 * i) & 0xFF, (197 * i) & 0xFF]
p = Image.frombytes("P", (side, side), rows)
p.putpalette(palette)
p.save('bench8.bmp')
p.convert("RGB").save('bench24.bmp')
PY

printf '%-34s %11s %11s %11s %7s\n' picture pixels pillow gesso ratio
worst=0
for f in *.bmp; do
    "$PYTHON" -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])' "$f" pillow.png
    "$GESSO" convert "$f" gesso.png
    read -r w h < <("$PYTHON" -c 'import sys; from PIL import Image; print(*Image.open(sys.argv[1]).size)' "$f")
    p=$(stat -c %s pillow.png) g=$(stat -c %s gesso.png)
    r=$(awk -v g="$g" -v p="$p" 'BEGIN {printf "%.3f", g / p}')
    printf '%-34s %11s %11d %11d %7s\n' "${f%.bmp}" "${w}x$h" "$p" "$g" "$r"
    worst=$(awk -v a="$worst" -v b="$r" 'BEGIN {print (b > a) ? b : a}')
done
echo "largest ratio: $worst (gesso-cli's file over Pillow's)"
