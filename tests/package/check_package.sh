#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package into a folder of its own and checks it as the validators of a Debian
# desktop would: contents, control fields, licence, hardening, desktop entry, AppStream metadata,
# file types, manual pages and lintian. Needs the tools of `scripts/install-deps test`.
# Usage: check_package.sh BUILD_DIR
set -e
BUILD=$1
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
APP_ID=io.github.wox_editor.wox
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
fail=0
bad() { echo "$*"; fail=1; }

for tool in cpack lintian appstreamcli desktop-file-validate update-desktop-database \
            update-mime-database xmllint xdg-mime gio readelf man; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed: run scripts/install-deps test"; exit 1; }
done

cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$OUT" > "$OUT/cpack.log" 2>&1 || { cat "$OUT/cpack.log"; exit 1; }
DEB=$(ls "$OUT"/wox_*.deb)
ROOT=$OUT/root
dpkg-deb -x "$DEB" "$ROOT"
dpkg-deb -c "$DEB" | awk '{ print $6 }' | sed 's|^\./|/|' > "$OUT/files"
for f in /usr/bin/wox /usr/bin/zavolisp /usr/share/applications/$APP_ID.desktop \
         /usr/share/icons/hicolor/scalable/apps/wox.svg /usr/share/icons/hicolor/16x16/apps/wox.png \
         /usr/share/icons/hicolor/48x48/apps/wox.png /usr/share/icons/hicolor/256x256/apps/wox.png \
         /usr/share/metainfo/$APP_ID.metainfo.xml /usr/share/mime/packages/wox.xml \
         /usr/share/man/man1/wox.1.gz /usr/share/man/man1/zavolisp.1.gz \
         /usr/share/wox/autoload.lsp /usr/share/doc/wox/copyright /usr/share/doc/wox/changelog.gz \
         /usr/share/lintian/overrides/wox; do
  grep -qx "$f" "$OUT/files" || bad "missing from the package: $f"
done
# Nothing outside /usr.
if grep -v '^/usr/\|^/$' "$OUT/files"; then bad "files outside /usr"; fi

# Control fields: dependencies computed from the programs' libraries, a project address.
depends=$(dpkg-deb -f "$DEB" Depends)
for lib in libqt6widgets6 libqscintilla2-qt6 libedit2 libutf8proc; do
  echo "$depends" | grep -q "$lib" || bad "no dependency on $lib: $depends"
done
[ "$(dpkg-deb -f "$DEB" Homepage)" = "https://wox-editor.github.io/" ] || bad "Homepage: $(dpkg-deb -f "$DEB" Homepage)"
[ "$(dpkg-deb -f "$DEB" Maintainer)" = "Wox developers <wox-editor@users.noreply.github.com>" ] \
  || bad "Maintainer: $(dpkg-deb -f "$DEB" Maintainer)"

# The licence: the full GPL-3 text beside the sources, and a machine-readable copyright file
# naming GPL-3+ for every file (lintian checks the format's syntax below).
if [ -f /usr/share/common-licenses/GPL-3 ]; then
  cmp -s "$SOURCE/LICENSE" /usr/share/common-licenses/GPL-3 || bad "LICENSE is not the text of the GPL version 3"
fi
copyright=$ROOT/usr/share/doc/wox/copyright
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || bad "copyright: not in the machine-readable format"
awk '/^Files: \*$/ { files = 1; next } files && /^License:/ { print; exit }' "$copyright" | grep -qx 'License: GPL-3+' \
  || bad "copyright: the files are not under GPL-3+"
grep -qx 'License: GPL-3+' "$copyright" && grep -q '(at your option) any later version' "$copyright" \
  && grep -q '/usr/share/common-licenses/GPL-3' "$copyright" || bad "copyright: the GPL-3+ text is incomplete"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$ROOT/usr/share/metainfo/$APP_ID.metainfo.xml" \
  || bad "metainfo: no project_license GPL-3.0-or-later"
if grep -ril 'all rights reserved' "$ROOT"; then bad "a file still reserves all rights"; fi

# Debian's hardening in both programs: PIE, full RELRO with bind now, stack protector, fortify.
for program in wox zavolisp; do
  elf=$ROOT/usr/bin/$program
  readelf -d "$elf" | grep -q 'FLAGS_1.*PIE' || bad "$program: not PIE"
  readelf -lW "$elf" | grep -q GNU_RELRO || bad "$program: no RELRO"
  readelf -d "$elf" | grep -q 'BIND_NOW\|FLAGS_1.*NOW' || bad "$program: no bind now"
  readelf --dyn-syms -W "$elf" | grep -q '__stack_chk_fail' || bad "$program: no stack protector"
  readelf --dyn-syms -W "$elf" | grep -q '__[a-z_]*_chk@' || bad "$program: no fortified functions"
done

# The desktop entry; the one hint left is that TextEditor could also go under Utility, which
# would list the editor twice in the menu.
desktop=$ROOT/usr/share/applications/$APP_ID.desktop
desktop-file-validate "$desktop" > "$OUT/desktop" 2>&1 || bad "desktop-file-validate failed"
if grep -v 'hint: value item "TextEditor" in key "Categories".*Utility$' "$OUT/desktop"; then
  bad "desktop-file-validate complains"
fi
# AppStream, pedantic, over the installed tree (so the launchable desktop entry and icon are found).
appstreamcli validate-tree --pedantic --no-net --explain "$ROOT" > "$OUT/appstream" 2>&1 \
  || { cat "$OUT/appstream"; bad "appstreamcli validate-tree failed"; }
if grep -E '^ *[EWIP]: ' "$OUT/appstream"; then bad "appstreamcli has remarks"; fi

# File types: the shared-mime-info entry is accepted and maps the extensions, and the desktop
# opens them with Wox.
mime=$ROOT/usr/share/mime
xmllint --noout "$mime/packages/wox.xml" || bad "wox.xml is not well-formed"
XDG_DATA_HOME=$OUT/nohome XDG_DATA_DIRS=$ROOT/usr/share update-mime-database "$mime" > "$OUT/mime" 2>&1 \
  || bad "update-mime-database failed"
if grep . "$OUT/mime"; then bad "update-mime-database complains"; fi
for pair in 'application/x-wox-project:\*\.wox' 'text/x-zavolisp:\*\.lsp'; do
  grep -q "^50:$pair$" "$mime/globs2" || bad "no glob $pair in the MIME database"
done
for type in application/x-wox-project text/x-zavolisp; do
  grep -qx "$type text/plain" "$mime/subclasses" || bad "$type is not a kind of text/plain"
  grep -q "^MimeType=.*$type;" "$desktop" || bad "the desktop entry does not list $type"
done
update-desktop-database "$ROOT/usr/share/applications" || bad "update-desktop-database failed"
mkdir "$OUT/nohome"
for type in application/x-wox-project text/x-zavolisp; do
  default=$(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION HOME="$OUT/nohome" XDG_DATA_HOME="$OUT/nohome" \
    XDG_CONFIG_HOME="$OUT/nohome" XDG_CONFIG_DIRS="$OUT/nohome" XDG_DATA_DIRS="$ROOT/usr/share" \
    xdg-mime query default "$type")
  [ "$default" = "$APP_ID.desktop" ] || bad "xdg-mime opens $type with '$default'"
done
# A file manager on GLib (GNOME's) tells the types by the names.
for pair in project.wox:application/x-wox-project script.lsp:text/x-zavolisp; do
  file=$OUT/nohome/${pair%%:*}
  echo '(nil)' > "$file"
  type=$(env -u XDG_CURRENT_DESKTOP HOME="$OUT/nohome" XDG_DATA_HOME="$OUT/nohome" \
    XDG_CONFIG_HOME="$OUT/nohome" XDG_CONFIG_DIRS="$OUT/nohome" XDG_DATA_DIRS="$ROOT/usr/share" \
    gio info -a standard::content-type "$file" | sed -n 's/^ *standard::content-type: //p')
  [ "$type" = "${pair#*:}" ] || bad "gio takes ${pair%%:*} for '$type'"
done

# The manual pages are well-formed.
for page in wox zavolisp; do
  gzip -dc "$ROOT/usr/share/man/man1/$page.1.gz" > "$OUT/$page.1"
  if LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$OUT/$page.1" 2>&1 >/dev/null | grep .; then
    bad "warnings in $page(1)"
  fi
done

# lintian, pedantic and with every level shown: no tag but the overrides shipped in the package
# (share/lintian-overrides, each with its reason).
lintian --allow-root --pedantic --display-info --display-experimental \
    --fail-on error,warning,info,pedantic,experimental "$DEB" > "$OUT/lintian" 2>&1 \
  || { cat "$OUT/lintian"; bad "lintian finds fault"; }
exit $fail
