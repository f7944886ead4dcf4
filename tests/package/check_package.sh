#!/bin/sh
# Builds the Debian package into a folder of its own and checks its contents, its dependencies
# and, when lintian is installed, that lintian finds no error.
# Usage: check_package.sh BUILD_DIR
set -e
BUILD=$1
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$OUT" > "$OUT/cpack.log" 2>&1 || { cat "$OUT/cpack.log"; exit 1; }
DEB=$(ls "$OUT"/wox_*.deb)
dpkg-deb -c "$DEB" | awk '{ print $6 }' | sed 's|^\./|/|' > "$OUT/files"
fail=0
for f in /usr/bin/wox /usr/bin/zavolisp /usr/share/applications/wox.desktop \
         /usr/share/icons/hicolor/scalable/apps/wox.svg /usr/share/icons/hicolor/16x16/apps/wox.png \
         /usr/share/icons/hicolor/48x48/apps/wox.png /usr/share/icons/hicolor/256x256/apps/wox.png \
         /usr/share/metainfo/wox.metainfo.xml /usr/share/man/man1/wox.1.gz /usr/share/man/man1/zavolisp.1.gz \
         /usr/share/wox/autoload.lsp /usr/share/doc/wox/copyright /usr/share/doc/wox/changelog.gz; do
  grep -qx "$f" "$OUT/files" || { echo "missing from the package: $f"; fail=1; }
done
# Nothing outside /usr.
if grep -v '^/usr/\|^/$' "$OUT/files"; then echo "files outside /usr"; fail=1; fi
# Dependencies computed from the programs' libraries.
depends=$(dpkg-deb -f "$DEB" Depends)
for lib in libqt6widgets6 libqscintilla2-qt6 libedit2 libutf8proc; do
  echo "$depends" | grep -q "$lib" || { echo "no dependency on $lib: $depends"; fail=1; }
done
# The manual pages are well-formed.
for page in wox zavolisp; do
  dpkg-deb --fsys-tarfile "$DEB" | tar -xOf - "./usr/share/man/man1/$page.1.gz" | gzip -dc > "$OUT/$page.1"
  if LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$OUT/$page.1" 2>&1 >/dev/null | grep .; then
    echo "warnings in $page(1)"; fail=1
  fi
done
if command -v lintian > /dev/null; then
  lintian --allow-root "$DEB" > "$OUT/lintian" 2>&1 || true
  if grep '^E:' "$OUT/lintian"; then fail=1; fi
else
  echo "lintian is not installed: skipped"
fi
exit $fail
