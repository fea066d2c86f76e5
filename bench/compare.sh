#!/bin/bash
# Whole-process picture conversions of gesso-cli beside ImageMagick's convert, Pillow and (for ILBM)
# netpbm on the same files, run in rounds (gesso-cli, then each peer, then gesso-cli again...) so that
# every ratio compares runs taken seconds apart on this shared machine.
#   bench/compare.sh [path/to/gesso-cli]
#     SIZES="4096"        picture sides to run (add 16384 for the large case: about 1 GB of files)
#     RUNS=5              rounds a conversion at 4096; RUNS_LARGE=2 rounds at larger sides
#     TIMEOUT=60          seconds one run may take (TIMEOUT_LARGE=240 at larger sides); a tool
#                         that runs over is left out of the conversion's remaining rounds
#     MAGICK_LARGE=1      runs ImageMagick above 4096 too (its default policy caps a picture at
#                         128 megapixels in memory and spills to a 1 GB disk cache, then fails)
#     ONLY="8 bmp-pcx"    run only the conversions whose "depth in-out" label matches this pattern
#                         ("render" for the render rows alone)
#     KEEP=1              keeps the work folder
set -euo pipefail

GESSO=${1:-build/gesso-cli}
SIZES=${SIZES:-4096}
MAGICK=/usr/bin/convert
PYTHON=/usr/bin/python3   # Debian's, the one python3-pil serves

[ -x "$GESSO" ] || { echo "compare.sh: no gesso-cli at $GESSO" >&2; exit 1; }
GESSO=$(cd "$(dirname "$GESSO")" && pwd)/$(basename "$GESSO")
[ -x "$MAGICK" ] || MAGICK=""
command -v ppmtoilbm >/dev/null && command -v bmptopnm >/dev/null && NETPBM=1 || NETPBM=""
if ! "$PYTHON" -c 'import PIL' 2>/dev/null; then
    echo "compare.sh: Pillow for $PYTHON is needed to make the inputs (python3-pil)" >&2
    exit 1
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/gesso-compare-XXXXXX")
[ "${KEEP:-}" = 1 ] || trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# The inputs: bands of 32 pixels with one pixel in eight noise, made by Pillow so that no tool
# under test made them; the 24-bit picture is the same through a generated palette. Rows are 97
# noisy rows shifted by the band number, which keeps runs and literals both and stays quick at 16384.
make_inputs() {
    "$PYTHON" - "$1" <<'EOF'
import random, sys
from PIL import Image
side = int(sys.argv[1])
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
for ext in ("bmp", "pcx", "tga", "png"):
    p.save("in8." + ext)
del rows
c = p.convert("RGB")
del p
for ext in ("bmp", "pcx", "tga", "png"):
    c.save("in24." + ext)
EOF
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
    *) [ -s "$1" ] ;;
    esac
}

# One run of a command with its output file: prints "wall_ms peak_kB", or "-" when the command
# failed, ran over the time limit or did not write the format.
run_once() {
    local out=$1
    shift
    rm -f "$out"
    # The previous run's output still being written back would slow this one's writes.
    sync
    if ! { TIMEFORMAT=%R; time timeout "$LIMIT" /usr/bin/time -f %M -o mem.txt "$@" >/dev/null 2>err.txt; } 2>wall.txt; then
        echo -
        return
    fi
    magic_ok "$out" || { echo -; return; }
    awk -v w="$(tail -1 wall.txt)" -v m="$(tail -1 mem.txt)" 'BEGIN {printf "%.0f %d\n", w * 1000, m}'
}

printf '%s\n' 'import sys' 'from PIL import Image' 'Image.MAX_IMAGE_PIXELS = None' \
    'Image.open(sys.argv[1]).save(sys.argv[2])' >pillow-convert.py
# netpbm writes ILBM from a PPM: 8-bit pictures as 8 colour-mapped planes, true colour as 24 planes.
printf '%s\n' '#!/bin/bash' 'set -o pipefail' \
    'if [ "$3" = 8 ]; then opt="-maxplanes 8"; else opt="-24force"; fi' \
    'bmptopnm "$1" 2>/dev/null | ppmtoilbm $opt >"$2" 2>/dev/null' >netpbm-ilbm.sh
chmod +x netpbm-ilbm.sh

# The peers of a conversion: tool names, in the order each round runs them after gesso-cli.
peers_of() {
    local ext=$1
    if [ "$ext" = lbm ]; then
        [ -n "$NETPBM" ] && echo netpbm
        return
    fi
    if [ "$side" -le 4096 ] || [ "${MAGICK_LARGE:-}" = 1 ]; then echo "${MAGICK:+magick} pillow"; else echo pillow; fi
}

command_of() {  # tool in out depth
    case $1 in
    gesso) echo "$GESSO convert $2 $3" ;;
    magick) echo "$MAGICK $2 $3" ;;
    pillow) echo "$PYTHON pillow-convert.py $2 $3" ;;
    netpbm) echo "./netpbm-ilbm.sh $2 $3 $4" ;;
    esac
}

# min, median and max of the numbers on stdin ("-" when there are none).
stats() {
    sort -g | awk '{a[NR]=$1} END {if (NR == 0) {print "- - -"; exit}
        m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2
        printf "%s %s %s\n", a[1], m, a[NR]}'
}

echo "gesso-cli: $GESSO"
echo "peers: ImageMagick ${MAGICK:-(missing)}, Pillow for $PYTHON, netpbm ${NETPBM:+bmptopnm | ppmtoilbm}"
echo "rounds: gesso-cli then each peer, repeated; times in ms as min/median/max; peak memory in MB"
echo "(the largest of the rounds); ratio: gesso-cli's time over the faster peer's of the same round;"
echo "size: gesso-cli's file over Pillow's, for the conversions to PNG (the last round's files)."

CONVERSIONS=(png-bmp tga-bmp pcx-bmp bmp-png bmp-pcx bmp-lbm)
status=0
for side in $SIZES; do
    pixels=$((side * side))
    if [ "$side" -le 4096 ]; then rounds=${RUNS:-5}; LIMIT=${TIMEOUT:-60}; else rounds=${RUNS_LARGE:-2}; LIMIT=${TIMEOUT_LARGE:-240}; fi
    rm -f in8.* in24.*
    make_inputs "$side"
    echo
    echo "== $side x $side, $rounds rounds, at most $LIMIT s a run"
    printf '%-14s %-22s %-22s %-22s %-18s %7s %7s %7s %5s %6s\n' conversion gesso_ms magick_ms pillow_or_netpbm_ms ratio gesso_MB peer_MB limit_MB mem size
    for depth in 8 24; do
        # Peak memory allowed: 1.25 bytes a pixel + 16 MB for 8-bit pictures, 4.25 + 16 MB for true colour.
        if [ "$depth" = 8 ]; then limit_kb=$(((pixels * 5 / 4 + 16 * 1048576) / 1024)); else limit_kb=$(((pixels * 17 / 4 + 16 * 1048576) / 1024)); fi
        for conv in "${CONVERSIONS[@]}"; do
            label="$depth $conv"
            [[ -z "${ONLY:-}" || $label == *${ONLY}* ]] || continue
            src=${conv%-*}
            ext=${conv#*-}
            in=in$depth.$src
            read -ra peers <<<"$(peers_of "$ext")"
            declare -A times=() mems=() dead=()
            ratios=()
            for ((r = 0; r < rounds; r++)); do
                round_best=""
                tg=""
                for tool in gesso "${peers[@]}"; do
                    [ -z "${dead[$tool]:-}" ] || continue
                    # shellcheck disable=SC2046
                    res=$(run_once "out-$tool.$ext" $(command_of "$tool" "$in" "out-$tool.$ext" "$depth"))
                    if [ "$res" = - ]; then
                        dead[$tool]=1
                        continue
                    fi
                    read -r t m <<<"$res"
                    times[$tool]+="$t "
                    [ "${mems[$tool]:-0}" -ge "$m" ] || mems[$tool]=$m
                    if [ "$tool" = gesso ]; then
                        tg=$t
                    elif [ -z "$round_best" ] || [ "$t" -lt "$round_best" ]; then
                        round_best=$t
                    fi
                done
                [ -n "$tg" ] && [ -n "$round_best" ] && ratios+=("$(awk -v g="$tg" -v b="$round_best" 'BEGIN {printf "%.3f", g / b}')")
            done
            fmt() { [ -n "${times[$1]:-}" ] && echo "${times[$1]}" | tr ' ' '\n' | grep . | stats | tr ' ' / || echo -; }
            mb() { [ -n "${mems[$1]:-}" ] && echo $((${mems[$1]} / 1024)) || echo -; }
            other=pillow
            [ "$ext" = lbm ] && other=netpbm
            peer_mem=-
            for tool in "${peers[@]}"; do
                [ -n "${mems[$tool]:-}" ] || continue
                [ "$peer_mem" = - ] || [ "${mems[$tool]}" -lt "$peer_mem" ] && peer_mem=${mems[$tool]}
            done
            [ "$peer_mem" = - ] || peer_mem=$((peer_mem / 1024))
            if [ ${#ratios[@]} -gt 0 ]; then
                ratio=$(printf '%s\n' "${ratios[@]}" | stats | awk '{printf "%.2f (%.2f-%.2f)", $2, $1, $3}')
            else
                ratio=-
            fi
            mem=-
            if [ -n "${mems[gesso]:-}" ]; then
                mem=$([ "${mems[gesso]}" -le "$limit_kb" ] && echo ok || echo MISS)
            else
                status=1
            fi
            size=-
            if [ "$ext" = png ] && [ -s out-gesso.png ] && [ -s out-pillow.png ]; then
                size=$(awk -v g="$(stat -c %s out-gesso.png)" -v p="$(stat -c %s out-pillow.png)" 'BEGIN {printf "%.3f", g / p}')
            fi
            printf '%-14s %-22s %-22s %-22s %-18s %7s %7s %7s %5s %6s\n' "$depth-bit $src>$ext" "$(fmt gesso)" \
                "$( [ "$ext" = lbm ] && echo - || fmt magick)" "$(fmt $other)" "$ratio" "$(mb gesso)" "$peer_mem" \
                $((limit_kb / 1024)) "$mem" "$size"
            unset times mems dead
        done
    done
    # gesso-cli render of the same picture to PNG and to BMP, in turn: the cost of compressing the
    # drawing over writing it plainly.
    echo
    printf '%-14s %-22s %-22s %-18s\n' render png_ms bmp_ms "png/bmp"
    for depth in 8 24; do
        [[ -z "${ONLY:-}" || "$depth render" == *${ONLY}* ]] || continue
        tp="" tb="" ratios=()
        for ((r = 0; r < rounds; r++)); do
            read -r a _ <<<"$(run_once r.png "$GESSO" render "in$depth.bmp" r.png)"
            read -r b _ <<<"$(run_once r.bmp "$GESSO" render "in$depth.bmp" r.bmp)"
            [ "$a" = - ] || [ "$b" = - ] && { status=1; continue; }
            tp+="$a " tb+="$b "
            ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.3f", a / b}')")
        done
        [ ${#ratios[@]} -gt 0 ] || continue
        printf '%-14s %-22s %-22s %-18s\n' "$depth-bit" "$(echo "$tp" | tr ' ' '\n' | grep . | stats | tr ' ' /)" \
            "$(echo "$tb" | tr ' ' '\n' | grep . | stats | tr ' ' /)" \
            "$(printf '%s\n' "${ratios[@]}" | stats | awk '{printf "%.2f (%.2f-%.2f)", $2, $1, $3}')"
        rm -f r.png r.bmp
    done
done
echo
echo "peer_MB: the smaller peak of the peers; limit_MB: 1.25 bytes a pixel + 16 MB (8-bit),"
echo "4.25 bytes a pixel + 16 MB (24-bit). A '-' is a tool that failed, ran over or cannot write the format."
exit $status
