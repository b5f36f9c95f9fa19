#!/usr/bin/env bash
# Makes the pictures of the windows (Agent/Widgets/images) and those of the
# receipt form editor with its preview strips (Agent/Settings/ui/images), and
# their resource files. The build does not run this: the pictures are kept in
# the repository. Draws them with tools/artwork (Qt) and joins the spinner's
# frames into an animated GIF with ImageMagick's convert (scripts/setup.sh
# installs it).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${QX_ARTWORK_BUILD_DIR:-$here/build/artwork}"
out="$here/Agent/Widgets/images"
qrc="$here/Agent/Widgets/uFormImages.qrc"
mkdir -p "$out"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQX_BUILD_TESTS=OFF -DQX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target qxartwork qxreceiptart >/dev/null

frames="$(mktemp -d)"
trap 'rm -rf "$frames"' EXIT
QT_QPA_PLATFORM=offscreen "$build/tools/artwork/qxartwork" "$out" "$frames"
# Twelve frames a second apart by 1/12: one turn a second, looping.
convert -delay 8 -loop 0 -dispose Background "$frames"/frame*.png "$out/img_spinner_1s_150px.gif"
# The new-order mark pulses once a second.
convert -delay 12 -loop 0 -dispose Background "$frames"/neworder*.png "$out/img_new_order_gif.gif"

# Writes the resource file of a picture folder: each picture under its
# upper-case name below ":/images/".
prWriteQrc() {
    local folder="$1" qrc="$2" file name alias
    {
        echo '<!DOCTYPE RCC>'
        echo '<RCC version="1.0">'
        echo '<qresource prefix="/images">'
        for file in "$folder"/*.png "$folder"/*.gif; do
            [ -e "$file" ] || continue
            name="$(basename "$file")"
            alias="$(echo "${name%.*}" | tr '[:lower:]' '[:upper:]')"
            echo "    <file alias=\"$alias\">images/$name</file>"
        done
        echo '</qresource>'
        echo '</RCC>'
    } >"$qrc"
    echo "make_artwork.sh: $(ls "$folder" | wc -l) pictures in $folder"
}

prWriteQrc "$out" "$qrc"

receipt="$here/Agent/Settings/ui/images"
mkdir -p "$receipt"
QT_QPA_PLATFORM=offscreen "$build/tools/artwork/qxreceiptart" "$receipt"
prWriteQrc "$receipt" "$here/Agent/Settings/ui/uReceiptFormImages.qrc"
