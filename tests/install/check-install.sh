#!/bin/sh
# Installs the build into a scratch prefix as a packager would, and checks what a desktop needs of
# it with the desktop's own tools. Usage: check-install.sh BUILD-DIR
set -eu
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/gesso-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/gesso-cli share/applications/gesso.desktop share/mime/packages/gesso.xml \
         share/man/man1/gesso-cli.1 share/gesso/docs/index.html share/icons/hicolor/scalable/apps/gesso.svg; do
  [ -s "$prefix/$f" ] || fail "$f is not installed"
done
if [ -x "$build/gesso" ]; then
  [ -x "$prefix/bin/gesso" ] || fail "bin/gesso is not installed"
  [ -s "$prefix/lib/gesso/gesso-qttext.so" ] || fail "lib/gesso/gesso-qttext.so is not installed"
fi

# The desktop entry and the MIME types, as the desktop's tools read them.
desktop-file-validate "$prefix/share/applications/gesso.desktop" || fail "the desktop entry is refused"
xmllint --noout "$prefix/share/mime/packages/gesso.xml" "$prefix/share/icons/hicolor/scalable/apps/gesso.svg" ||
  fail "an XML file is not well formed"
XDG_DATA_DIRS="$prefix/share:/usr/share" update-mime-database "$prefix/share/mime" 2>"$prefix/mime.err" || fail "update-mime-database: $(cat "$prefix/mime.err")"
[ ! -s "$prefix/mime.err" ] || fail "update-mime-database: $(cat "$prefix/mime.err")"
for type in application/x-gesso-map application/x-gesso-objectmap application/x-gesso-palette \
            application/x-gesso-charset image/x-gesso-iff-pbm; do
  [ -s "$prefix/share/mime/$type.xml" ] || fail "$type is not made a MIME type"
  grep -q "MimeType=.*$type;" "$prefix/share/applications/gesso.desktop" || fail "the desktop entry does not open $type"
done
for glob in '*.map' '*.blk' '*.box' '*.frk' '*.cop' '*.chr' '*.bbm'; do
  grep -q ":$glob" "$prefix/share/mime/globs2" || fail "no MIME type takes $glob"
done

# The man page, without a warning from the formatter.
command -v groff >/dev/null || fail "groff is not installed (scripts/install-deps installs it)"
warnings=$(groff -man -Tutf8 -ww -z "$prefix/share/man/man1/gesso-cli.1" 2>&1)
[ -z "$warnings" ] || fail "the man page: $warnings"

# The icon at every size, read by the installed tool, which also finds its text module when drawing.
for size in 16 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x$size/apps/gesso.png"
  "$prefix/bin/gesso-cli" info "$icon" | grep -q "\"width\": $size, \"height\": $size," || fail "$icon is not $size x $size"
done
# An object map of one labelled sprite over the icon: its labels need the text module.
if [ -x "$build/gesso" ]; then
  icon="$prefix/share/icons/hicolor/32x32/apps/gesso.png"
  cat > "$prefix/scene.xml" <<SCENE
<?xml version="1.0" ?><Animation><gridx>16</gridx><gridy>16</gridy><background>$icon</background>
<SpriteDefnFiles><spritefile>$icon</spritefile></SpriteDefnFiles>
<Frames><Frame><Sprites><Sprite><x>8</x><y>8</y><objdefn>0</objdefn></Sprite></Sprites></Frame></Frames></Animation>
SCENE
  "$prefix/bin/gesso-cli" render --text "$prefix/scene.xml" "$prefix/shown.png" 2>"$prefix/render.err" ||
    fail "the installed gesso-cli cannot draw: $(cat "$prefix/render.err")"
  [ ! -s "$prefix/render.err" ] || fail "the installed gesso-cli: $(cat "$prefix/render.err")"
fi
echo "check-install: installed and checked in $prefix"
