#!/bin/bash
# Whole-process picture conversions of gesso-cli beside ImageMagick's convert and Pillow on the same
# 4096 x 4096 files: median wall time and peak memory of each, and gesso-cli's ratio to the faster.
#   bench/compare.sh [path/to/gesso-cli]      RUNS=7 (runs of each), KEEP=1 keeps the work folder
set -euo pipefail

GESSO=${1:-build/gesso-cli}
RUNS=${RUNS:-7}
MAGICK=/usr/bin/convert
PYTHON=/usr/bin/python3   # Debian's, the one python3-pil serves
SIDE=4096
PIXELS=$((SIDE * SIDE))
# Peak memory allowed: 1.25 x 4 bytes a pixel plus 32 MB, in kilobytes as time's %M gives it.
MEM_LIMIT_KB=$(((PIXELS * 5 + 32 * 1024 * 1024) / 1024))

[ -x "$GESSO" ] || { echo "compare.sh: no gesso-cli at $GESSO" >&2; exit 1; }
GESSO=$(cd "$(dirname "$GESSO")" && pwd)/$(basename "$GESSO")
[ -x "$MAGICK" ] || MAGICK=""
"$PYTHON" -c 'import PIL' 2>/dev/null || PYTHON=""

WORK=$(mktemp -d "${TMPDIR:-/tmp}/gesso-compare-XXXXXX")
[ "${KEEP:-}" = 1 ] || trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# The inputs: bands of 32 pixels with one pixel in eight noise, made by Pillow so that no tool
# under test made them; the 24-bit picture is the same through a generated palette.
if [ -z "$PYTHON" ]; then
    echo "compare.sh: Pillow for $PYTHON is needed to make the inputs (python3-pil)" >&2
    exit 1
fi
"$PYTHON" - "$SIDE" <<'EOF'
import random, sys
from PIL import Image
side = int(sys.argv[1])
random.seed(1)
band = bytes(((x >> 5) & 0xFF) for x in range(side))
rows = bytearray()
for y in range(side):
    row = bytearray((b + (y >> 5)) & 0xFF for b in band)
    for x in random.sample(range(side), side // 8):
        row[x] = random.randrange(256)
    rows += row
palette = []
for i in range(256):
    palette += [(47 * i) & 0xFF, (123 * i) & 0xFF, (197 * i) & 0xFF]
p = Image.frombytes("P", (side, side), bytes(rows))
p.putpalette(palette)
p.save("in8.bmp")
p.save("in8.pcx")
p.convert("RGB").save("in24.tga")
EOF

# "input output" per conversion.
CONVERSIONS=(
    "in8.bmp pcx"
    "in8.bmp lbm"
    "in8.bmp png"
    "in24.tga bmp"
    "in8.pcx bmp"
)

# Runs a command RUNS times; prints the median wall time in ms and the median peak memory in kB,
# or "-" for a tool that cannot do it.
measure() {
    local walls=() mems=() i
    for ((i = 0; i < RUNS; i++)); do
        if ! { TIMEFORMAT=%R; time /usr/bin/time -f %M -o mem.txt "$@" >/dev/null 2>err.txt; } 2>wall.txt; then
            echo "- -"
            return
        fi
        walls+=("$(tail -1 wall.txt)")
        [ -z "${EXPECT_OUT:-}" ] || magic_ok "$EXPECT_OUT" || { echo "- -"; return; }
        mems+=("$(tail -1 mem.txt)")
    done
    local wall mem
    wall=$(printf '%s\n' "${walls[@]}" | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m*1000}')
    mem=$(printf '%s\n' "${mems[@]}" | sort -n | awk '{a[NR]=$1} END {print (NR%2)?a[(NR+1)/2]:int((a[NR/2]+a[NR/2+1])/2)}')
    echo "$wall $mem"
}

# True when the file begins as its extension's format does: a tool that writes another format under
# the name (ImageMagick writes a BMP for ".lbm") has not done the conversion.
magic_ok() {
    local head
    head=$(head -c 4 "$1" 2>/dev/null | od -An -tx1 | tr -d ' \n')
    case "$1" in
    *.pcx) [[ $head == 0a* ]] ;;
    *.png) [[ $head == 89504e47 ]] ;;
    *.bmp) [[ $head == 424d* ]] ;;
    *.lbm) [[ $head == 464f524d ]] ;;
    *) true ;;
    esac
}

printf '%s\n' 'import sys' 'from PIL import Image' 'Image.open(sys.argv[1]).save(sys.argv[2])' >pillow-convert.py

echo "gesso-cli: $GESSO"
echo "baselines: ImageMagick ${MAGICK:-(missing)}, Pillow for ${PYTHON:-(missing)}"
echo "runs of each: $RUNS; picture: $SIDE x $SIDE; memory limit: $((MEM_LIMIT_KB / 1024)) MB"
echo

# What starting a process costs before any work: gesso-cli's start-up with its libraries beside
# a program that does nothing and beside the two baselines' own start-up.
read -r t_true m_true <<<"$(measure /bin/true)"
read -r t_gesso m_gesso <<<"$(measure "$GESSO" --help)"
read -r t_im m_im <<<"$( [ -n "$MAGICK" ] && measure "$MAGICK" -version || echo "- -")"
read -r t_pil m_pil <<<"$("$PYTHON" -c 'pass' && measure "$PYTHON" -c 'import PIL.Image')"
printf '%-28s %10s %10s\n' "start-up" "ms" "peak MB"
printf '%-28s %10s %10s\n' "/bin/true" "$t_true" "$((m_true / 1024))"
printf '%-28s %10s %10s\n' "gesso-cli --help" "$t_gesso" "$((m_gesso / 1024))"
printf '%-28s %10s %10s\n' "convert -version" "$t_im" "$([ "$m_im" = - ] && echo - || echo $((m_im / 1024)))"
printf '%-28s %10s %10s\n' "python3 -c 'import PIL'" "$t_pil" "$((m_pil / 1024))"
echo "gesso-cli links $(ldd "$GESSO" | wc -l) shared objects"
echo

printf '%-16s %10s %10s %10s %9s %9s %9s %8s %6s %6s\n' conversion gesso_ms magick_ms pillow_ms gesso_MB magick_MB pillow_MB ratio wall mem
status=0
for c in "${CONVERSIONS[@]}"; do
    read -r in ext <<<"$c"
    rm -f out-*
    read -r tg mg <<<"$(EXPECT_OUT=out-gesso.$ext measure "$GESSO" convert "$in" "out-gesso.$ext")"
    if [ -n "$MAGICK" ]; then
        read -r tm mm <<<"$(EXPECT_OUT=out-magick.$ext measure "$MAGICK" "$in" "out-magick.$ext")"
    else
        tm=-; mm=-
    fi
    read -r tp mp <<<"$(EXPECT_OUT=out-pillow.$ext measure "$PYTHON" pillow-convert.py "$in" "out-pillow.$ext")"
    best=$(printf '%s\n' "$tm" "$tp" | grep -v '^-$' | sort -g | head -1 || true)
    if [ "$tg" = - ]; then
        ratio=-; wall=FAIL; status=1
    elif [ -z "$best" ]; then
        ratio=-; wall=n/a
    else
        ratio=$(awk -v g="$tg" -v b="$best" 'BEGIN {printf "%.2f", g / b}')
        wall=$(awk -v r="$ratio" 'BEGIN {print (r <= 0.5) ? "ok" : "MISS"}')
    fi
    mem=-
    [ "$mg" != - ] && mem=$([ "$mg" -le "$MEM_LIMIT_KB" ] && echo ok || echo MISS)
    mb() { [ "$1" = - ] && echo - || echo $(($1 / 1024)); }
    printf '%-16s %10s %10s %10s %9s %9s %9s %8s %6s %6s\n' "${in#in}->$ext" "$tg" "$tm" "$tp" \
        "$(mb "$mg")" "$(mb "$mm")" "$(mb "$mp")" "$ratio" "$wall" "$mem"
done
echo
echo "ratio: gesso-cli's median wall time over the faster baseline's (target 0.5 or less);"
echo "n/a: neither baseline writes the format. Peak memory target: $((MEM_LIMIT_KB / 1024)) MB."
exit $status
