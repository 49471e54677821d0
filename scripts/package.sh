#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package, checks its desktop metadata, installs it on this machine, and
# starts and closes the installed program under Xvfb.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing desktop-file-utils appstream dpkg-dev file lintian man-db
build "$root/build"
desktop-file-validate "$root/packaging/org.kantankeisan.drill.desktop" \
    "$root/packaging/org.kantankeisan.record.desktop" "$root/packaging/org.kantankeisan.practice.desktop"
appstreamcli validate --no-net "$root/packaging/org.kantankeisan.drill.metainfo.xml" \
    "$root/packaging/org.kantankeisan.record.metainfo.xml"
(cd "$root/build" && rm -f ./*.deb && cpack -G DEB >/dev/null)
deb=$(ls "$root"/build/kantan-keisan_*.deb)
dpkg-deb --field "$deb" Package Version Depends
# Lintian refuses to be quiet about running as root; that line is no finding.
lintian --fail-on error,warning --no-tag-display-limit "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || { echo "lintian: findings above"; exit 1; }
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# --reinstall: the same version already installed (an earlier run) would otherwise stay, and
# the checks below would start the old install.
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y \
    --reinstall --no-install-recommends "$deb" >/dev/null
# What is installed is what was just built, file for file.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
while IFS= read -r -d '' f; do
    cmp -s "$f" "/${f#"$unpacked"/}" || { echo "installed file differs from the package: /${f#"$unpacked"/}"; exit 1; }
done < <(find "$unpacked" -type f -print0)
for f in /usr/bin/kantan-keisan /usr/bin/kantan-keisan-unlock-code /usr/bin/kantan-keisan-record \
    /usr/bin/kantan-keisan-worksheet /usr/share/man/man1/kantan-keisan-worksheet.1.gz \
    /usr/share/applications/org.kantankeisan.drill.desktop \
    /usr/share/applications/org.kantankeisan.record.desktop \
    /usr/share/applications/org.kantankeisan.practice.desktop \
    /usr/share/icons/hicolor/scalable/apps/kantan-keisan-record.svg \
    /usr/share/icons/hicolor/scalable/apps/kantan-keisan.svg \
    /usr/share/metainfo/org.kantankeisan.drill.metainfo.xml \
    /usr/share/metainfo/org.kantankeisan.record.metainfo.xml \
    /usr/share/man/man1/kantan-keisan.1.gz /usr/share/man/man1/kantan-keisan-unlock-code.1.gz \
    /usr/share/man/man1/kantan-keisan-record.1.gz \
    /usr/share/man/ja/man1/kantan-keisan.1.gz /usr/share/man/ja/man1/kantan-keisan-record.1.gz \
    /usr/share/man/ja/man1/kantan-keisan-worksheet.1.gz \
    /usr/share/man/ja/man1/kantan-keisan-unlock-code.1.gz \
    /usr/share/kantan-keisan/class-record.sql \
    /usr/share/doc/kantan-keisan/copyright /usr/share/doc/kantan-keisan/changelog.gz; do
    [ -e "$f" ] || { echo "missing after install: $f"; exit 1; }
done
# The installed window, clicked where the template (as the build prints it) puts its controls.
KK_CONTROL_RECTS="$root/build/tests/control_rects" bash "$root/tests/e2e/close.sh" /usr/bin/kantan-keisan
echo "package: built, installed, started and closed"
