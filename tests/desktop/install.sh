#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what the desktop reads
# there: the launcher, the AppStream data, the plan file type and D-Bus
# activation of the installed program.
# Usage: install.sh <build folder>
set -euo pipefail
build=$1
id=io.github.quillbox.quillbox
tmp=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$tmp/usr
cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share
for f in bin/quillbox share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/mime/packages/$id.xml share/icons/hicolor/scalable/apps/$id.svg \
    share/dbus-1/services/$id.service share/man/man1/quillbox.1.gz \
    share/doc/quillbox/copyright share/doc/quillbox/changelog.Debian.gz \
    share/icons/hicolor/scalable/mimetypes/application-x-quillbox-plan.svg; do
    [ -f "$prefix/$f" ] || fail "$f is not installed"
done
# Both icons at every fixed size of the theme, each of the size its folder names.
for size in 16 24 32 48 64 128 256; do
    for icon in apps/$id mimetypes/application-x-quillbox-plan; do
        png=$share/icons/hicolor/${size}x$size/$icon.png
        [ -f "$png" ] || fail "$png is not installed"
        file "$png" | grep -qF "PNG image data, $size x $size," || fail "$png is $(file -b "$png")"
    done
done
grep -qF '<icon name="application-x-quillbox-plan"/>' "$share/mime/packages/$id.xml" ||
    fail "the plan type names no icon"

desktop-file-validate "$share/applications/$id.desktop"
appstreamcli validate --strict --no-net "$share/metainfo/$id.metainfo.xml" >/dev/null ||
    appstreamcli validate --strict --no-net "$share/metainfo/$id.metainfo.xml"
# The screenshots it names, each installed there as a PNG of the window's size.
shots=$(grep -o '<value key="Quillbox::screenshot::[^"]*">[^<]*' "$share/metainfo/$id.metainfo.xml" |
    sed 's/.*">//')
[ "$(echo "$shots" | wc -l)" -eq 4 ] || fail "the metainfo names $(echo "$shots" | wc -l) screenshots"
for shot in $shots; do
    case $shot in "$share"/quillbox/screenshots/*.png) ;; *) fail "$shot is not where it is installed" ;; esac
    file "$shot" | grep -qF "PNG image data, 1140 x 760," || fail "$shot is $(file -b "$shot")"
done
[ "$(cat "$share/dbus-1/services/$id.service")" = "[D-BUS Service]
Name=$id
Exec=$prefix/bin/quillbox" ] || fail "the D-Bus service file does not name the installed program"

# The plan type, as a GIO file manager sees it: xdg-mime asks `gio` on GNOME.
# (File::MimeInfo's `mimetype`, its generic fallback, ignores case-sensitive
# globs, so it cannot show the case rule.) The note about the search path is
# expected here.
update-mime-database "$share/mime" 2>/dev/null
printf '{"version":1,"structure":"Partnership","location":"Texas"}' >"$tmp/texas.quillboxplan"
cp "$tmp/texas.quillboxplan" "$tmp/upper.QUILLBOXPLAN"
filetype() {
    env -u DESKTOP_SESSION -u KDE_FULL_SESSION XDG_CURRENT_DESKTOP=GNOME \
        XDG_DATA_HOME="$tmp/home" XDG_DATA_DIRS="$share:/usr/share" xdg-mime query filetype "$1"
}
[ "$(filetype "$tmp/texas.quillboxplan")" = application/x-quillbox-plan ] ||
    fail "a plan file is $(filetype "$tmp/texas.quillboxplan")"
[ "$(filetype "$tmp/upper.QUILLBOXPLAN")" != application/x-quillbox-plan ] ||
    fail "the plan glob ignores letter case"

# D-Bus activation: a bus whose only service folder is the prefix's starts the
# installed program on the first call to its name.
cat >"$tmp/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=$tmp</listen>
  <servicedir>$share/dbus-1/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
mkdir -p "$tmp/data"
XDG_DATA_HOME="$tmp/data" QT_QPA_PLATFORM=offscreen \
    dbus-run-session --config-file="$tmp/bus.conf" -- bash -euo pipefail -c '
        gdbus call --session --dest '$id' --object-path /io/github/quillbox/quillbox \
            --method org.freedesktop.Application.Activate "{}" >/dev/null
        reply=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.GetConnectionUnixProcessID '$id')
        pid=$(sed -E "s/^\(uint32 ([0-9]+),\)$/\1/" <<<"$reply")
        [ "$(readlink "/proc/$pid/exe")" = "'"$prefix"'/bin/quillbox" ] ||
            { echo "FAIL: the bus name is owned by $(readlink "/proc/$pid/exe")" >&2; exit 1; }
        kill "$pid"
    '
echo "install: ok"
