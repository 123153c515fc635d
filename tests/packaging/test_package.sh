#!/usr/bin/env bash
# Builds the Debian package of an already built tree and checks what a user installs:
# the program, its desktop entry, icons and manual page, and dependencies on runtime packages only.
#   test_package.sh CPACK CPackConfig.cmake VERSION QT_TRANSLATIONS_DIR
# Exit 77 (skipped) where dpkg-deb is missing.
set -uo pipefail

cpack=$1
config=$2
version=$3
translations=$4

if ! command -v dpkg-deb >/dev/null; then
    echo "SKIP: dpkg-deb is not installed, the Debian package cannot be built or read here."
    exit 77
fi

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() {
    echo "ok:   $*"
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if ! "$cpack" -G DEB --config "$config" -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
    cat "$tmp/cpack.log"
    echo "FAIL: cpack could not build the package"
    exit 1
fi

arch=$(dpkg --print-architecture)
deb="$tmp/out/pelomar_${version}_${arch}.deb"
if [ ! -f "$deb" ]; then
    ls -l "$tmp/out"
    echo "FAIL: $deb was not built"
    exit 1
fi
pass "built $(basename "$deb")"

# --- contents -------------------------------------------------------------------------------------------
dpkg-deb -c "$deb" >"$tmp/contents"
paths=$(awk '{print $6}' "$tmp/contents")

expect_file() { # path mode-pattern what
    local line
    line=$(awk -v p="$1" '$6 == p' "$tmp/contents")
    if [ -z "$line" ]; then
        fail "$3 $1 is missing from the package"
    elif [[ ! $line =~ ^$2 ]]; then
        fail "$3 $1 has the wrong kind or mode: $line"
    else
        pass "$3 $1"
    fi
}
expect_file ./usr/bin/Pelomar '-rwxr-xr-x' "program"
expect_file ./usr/share/applications/Pelomar.desktop '-rw-r--r--' "desktop entry"
expect_file ./usr/share/icons/hicolor/scalable/apps/pelomar.svg '-rw-r--r--' "scalable icon"
expect_file ./usr/share/icons/hicolor/48x48/apps/pelomar.png '-rw-r--r--' "48 x 48 icon"
expect_file ./usr/share/man/man1/Pelomar.1.gz '-rw-r--r--' "manual page"

outside=$(grep -v -E '^\./(usr/.*)?$' <<<"$paths")
[ -z "$outside" ] && pass "everything lies below /usr" || fail "files outside /usr: $outside"
copies=$(grep -E '\.qm$|/qt6/' <<<"$paths")
[ -z "$copies" ] && pass "no copy of Qt's files" || fail "the package carries Qt's files: $copies"

# --- the unpacked files ----------------------------------------------------------------------------------
root="$tmp/root"
dpkg-deb -x "$deb" "$root"

desktop="$root/usr/share/applications/Pelomar.desktop"
if [ -f "$desktop" ]; then
    if command -v desktop-file-validate >/dev/null; then
        if out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then
            pass "desktop-file-validate accepts the desktop entry"
        else
            fail "desktop-file-validate: $out"
        fi
    else
        echo "SKIP: desktop-file-validate is not installed (Debian: desktop-file-utils), the entry is not validated."
    fi
    # The entry must start the installed program and name the installed icons.
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    icon_name=$(sed -n 's/^Icon=//p' "$desktop")
    [ -n "$exec_name" ] && [ -x "$root/usr/bin/$exec_name" ] && pass "Exec=$exec_name is the installed program" \
        || fail "Exec=$exec_name is not a program in /usr/bin of the package"
    [ -n "$icon_name" ] && [ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon_name.png" ] \
        && [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon_name.svg" ] \
        && pass "Icon=$icon_name names the installed icons" \
        || fail "Icon=$icon_name names no installed icon"
fi

png="$root/usr/share/icons/hicolor/48x48/apps/pelomar.png"
if [ -f "$png" ]; then
    signature=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
    size=$(od -An -tu4 --endian=big -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
    [ "$signature" = 89504e470d0a1a0a ] && [ "$size" = "48 48" ] && pass "the PNG icon is 48 x 48" \
        || fail "the PNG icon is no 48 x 48 PNG (signature $signature, size $size)"
fi
svg="$root/usr/share/icons/hicolor/scalable/apps/pelomar.svg"
if [ -f "$svg" ]; then
    grep -q '<svg[^>]*xmlns="http://www.w3.org/2000/svg"' "$svg" && pass "the scalable icon is SVG" \
        || fail "the scalable icon is no SVG"
fi

man="$root/usr/share/man/man1/Pelomar.1.gz"
if [ -f "$man" ]; then
    if gzip -t "$man" 2>/dev/null && zcat "$man" | grep -q '^\.TH PELOMAR 1 '; then
        pass "the manual page is a gzipped page of section 1"
        for option in --sichern --vorschau --einstellungen --protokoll --hilfe --help; do
            zcat "$man" | grep -qF -- "$(sed 's/-/\\-/g' <<<"$option")" || fail "the manual page does not describe $option"
        done
        if command -v groff >/dev/null; then
            warnings=$(zcat "$man" | groff -man -ww -z 2>&1)
            [ -z "$warnings" ] && pass "groff formats the manual page without warnings" \
                || fail "groff warns about the manual page: $warnings"
        fi
    else
        fail "the manual page is not a gzipped page of section 1"
    fi
fi

# The installed program runs on the system's Qt: no search path into the build tree, and it starts.
program="$root/usr/bin/Pelomar"
if [ -x "$program" ]; then
    if command -v readelf >/dev/null; then
        rpath=$(readelf -d "$program" | grep -E 'RPATH|RUNPATH')
        [ -z "$rpath" ] && pass "the program carries no library search path" \
            || fail "the program keeps a library search path: $rpath"
    fi
    help=$(env -u LD_LIBRARY_PATH XDG_DATA_HOME="$tmp/data" "$program" --hilfe 2>&1)
    code=$?
    if [ $code -eq 0 ] && grep -q '^Aufruf: Pelomar' <<<"$help" && grep -qF "$tmp/data/Velmora/Pelomar.ini" <<<"$help"
    then
        pass "the installed program answers --hilfe"
    else
        fail "the installed program's --hilfe ended with $code: $help"
    fi
fi

# --- dependencies ----------------------------------------------------------------------------------------
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=$(tr ',|' '\n\n' <<<"$depends" | sed -e 's/(.*)//' -e 's/\[.*\]//' -e 's/:any//' | tr -d ' ' | grep -v '^$')
dev=$(grep -E -- '-dev$' <<<"$names")
[ -z "$dev" ] && pass "no development package among the dependencies" \
    || fail "the package depends on development packages: $dev"
for needed in libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6sql6-sqlite qt6-qpa-plugins \
    qt6-translations-l10n libc6 libstdc++6; do
    grep -qx -- "$needed" <<<"$names" || fail "the package does not depend on $needed"
done

# Qt's German texts are taken from the system: the file the program loads belongs to a package depended on.
qm="$translations/qtbase_de.qm"
if [ ! -f "$qm" ]; then
    fail "$qm is missing: the program's dialog buttons would not be German"
elif owner=$(dpkg-query -S "$qm" 2>/dev/null | cut -d: -f1) && [ -n "$owner" ]; then
    grep -qx -- "$owner" <<<"$names" && pass "$qm comes from $owner, a dependency" \
        || fail "$qm comes from $owner, which the package does not depend on"
else
    echo "note: $qm belongs to no Debian package here, its owner is not checked."
fi

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
