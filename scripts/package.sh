#!/usr/bin/env bash
# Builds the Debian package build/package/zelto_*.deb, then unpacks it into
# a clean folder and checks that what it installs works from there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" dpkg-dev file help2man man-db lintian desktop-file-utils xdg-utils shared-mime-info \
    libglib2.0-bin

"$root/scripts/build.sh" package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DZELTO_BUILD_TESTS=OFF
(cd "$root/build/package" && cpack -G DEB >/dev/null)
deb=$(ls "$root"/build/package/zelto_*.deb)
echo "Built $deb"
dpkg-deb --field "$deb" Package Version Depends
if dpkg-deb --field "$deb" Description | grep -q '^ ;'; then
    echo "package: a line of the description begins with ;" >&2
    exit 1
fi

dpkg-deb --field "$deb" Depends | grep -q 'libqt6serialport6' ||
    { echo "package: it does not depend on the serial port library" >&2; exit 1; }
dpkg-deb --field "$deb" Depends | grep -q 'libsndfile1' ||
    { echo "package: it does not depend on the audio file library" >&2; exit 1; }

# Each program with its manual page, as the package lists them.
listing=$(dpkg -c "$deb" | awk '{print $NF}')
for program in zelto zeltoconv zeltolink kim1board; do
    for file in ./usr/bin/$program ./usr/share/man/man1/$program.1.gz; do
        grep -qxF "$file" <<<"$listing" || { echo "package: dpkg -c lists no $file" >&2; exit 1; }
    done
done

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
dpkg-deb -x "$deb" "$prefix"
for file in usr/bin/zelto usr/bin/zeltoconv usr/bin/zeltolink usr/bin/kim1board usr/share/zelto/zeltohelp.html usr/share/zelto/zelto-terminal.png \
    usr/share/applications/zelto.desktop \
    usr/share/icons/hicolor/256x256/apps/zelto.png usr/share/doc/zelto/copyright; do
    [[ -f "$prefix/$file" ]] || { echo "package: $file is missing" >&2; exit 1; }
done
grep -q '^License: Expat$' "$prefix/usr/share/doc/zelto/copyright" ||
    { echo "package: the copyright file names no licence" >&2; exit 1; }
# The file dialogs start in the folder the program was started in: the user's own.
if grep -q '^Path=' "$prefix/usr/share/applications/zelto.desktop"; then
    echo "package: the desktop entry starts the program in a folder of its own" >&2
    exit 1
fi

printf '\xA9\x00\x60' >"$prefix/prog.bin"
"$prefix/usr/bin/zeltoconv" "$prefix/prog.bin" "$prefix/prog.pap" >/dev/null
[[ "$(cat "$prefix/prog.pap")" == $';030200A90060010E\r\n;0000010001' ]] ||
    { echo "package: the packaged zeltoconv wrote a wrong tape" >&2; exit 1; }
"$prefix/usr/bin/zeltoconv" "$prefix/prog.bin" "$prefix/prog.wav" >/dev/null
[[ "$("$prefix/usr/bin/zeltoconv" --list "$prefix/prog.wav")" == 'ID 01, $0200-$0202, 3 bytes, speed 1, at 0.50 s, checksum good' ]] ||
    { echo "package: the packaged zeltoconv wrote a recording it cannot read back" >&2; exit 1; }
for program in zelto zeltolink kim1board; do
    if ldd "$prefix/usr/bin/$program" | grep 'not found'; then
        echo "package: the packaged $program misses libraries" >&2
        exit 1
    fi
done
# The packaged zeltolink starts, and says so when its port is missing.
message=$("$prefix/usr/bin/zeltolink" receive --port "$prefix/ttyNone" --from 0 --to 1 "$prefix/out.bin" 2>&1 || true)
[[ "$message" == "cannot open $prefix/ttyNone: "* ]] ||
    { echo "package: the packaged zeltolink said: $message" >&2; exit 1; }
# The packaged model serves a port, where the packaged zeltolink loads a program.
exec {model}< <(exec "$prefix/usr/bin/kim1board" 2>/dev/null)
model_pid=$!
read -r -t 10 port <&"$model" || { echo "package: the packaged kim1board named no port" >&2; exit 1; }
"$prefix/usr/bin/zeltolink" send --port "$port" "$prefix/prog.bin" >/dev/null ||
    { echo "package: the packaged zeltolink could not load the packaged kim1board" >&2; kill "$model_pid"; exit 1; }
kill "$model_pid"
exec {model}<&-
echo "Installed into a clean folder and converted a tape and a recording with the packaged zeltoconv"
echo "The packaged zeltolink loaded a program into the packaged kim1board on $port"
# Help, pressed in the packaged window started from an empty folder, finds
# the page installed beside the program's prefix.
"$root/tests/app/zelto_under_xvfb.sh" "$prefix/usr/bin/zelto" 1280x800 660,286 \
    "$prefix/usr/share/zelto/zeltohelp.html" >/dev/null
echo "Help in the packaged window opens $prefix/usr/share/zelto/zeltohelp.html"

# The manual pages: there, shown without a warning from man, and none of
# lintian's complaints about manual pages.
for program in zelto zeltoconv zeltolink kim1board; do
    page="$prefix/usr/share/man/man1/$program.1.gz"
    [[ -f "$page" ]] || { echo "package: the manual page of $program is missing" >&2; exit 1; }
    warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [[ -z "$warnings" ]] || { echo "package: man $program warns: $warnings" >&2; exit 1; }
    MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | grep -q "^NAME" ||
        { echo "package: man $program shows no page" >&2; exit 1; }
done
if lintian "$deb" 2>&1 | grep -E 'manpage|manual-page|groff'; then
    echo "package: lintian finds fault with the manual pages" >&2
    exit 1
fi
echo "The manual pages of zelto, zeltoconv, zeltolink and kim1board show without warnings"

# "Open with": the desktop entry takes a file, and a .pap file has the
# tape's type, which the entry opens.
desktop="$prefix/usr/share/applications/zelto.desktop"
desktop-file-validate "$desktop"
grep -q '^Exec=/usr/bin/zelto %f$' "$desktop" || { echo "package: the desktop entry takes no file" >&2; exit 1; }
XDG_DATA_DIRS="$prefix/usr/share:/usr/share" update-mime-database "$prefix/usr/share/mime"
update-desktop-database "$prefix/usr/share/applications"
type=$(XDG_DATA_DIRS="$prefix/usr/share:/usr/share" XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$prefix/prog.pap")
[[ "$type" == application/x-kim1-papertape ]] || { echo "package: prog.pap is of type $type" >&2; exit 1; }
opener=$(XDG_DATA_DIRS="$prefix/usr/share" xdg-mime query default application/x-kim1-papertape)
[[ "$opener" == zelto.desktop ]] || { echo "package: a tape is opened by \"$opener\"" >&2; exit 1; }
echo "A .pap file is a KIM-1 paper tape ($type), opened by $opener"

# The dependencies must be resolvable from Debian's archive alone.
apt-get install --simulate --no-install-recommends "$deb" >/dev/null
echo "apt-get can install $deb with its dependencies"
