#!/bin/sh
# Fills <directory>/<target> with seeds for each fuzz target, from the files of the tree:
#   projectfile  each project as a plain document (first byte 0), compressed as a .tbpx (first byte 1)
#                and to be compressed by the fuzzer (first byte 2)
#   condition    the guards of the projects' transitions, and a few conditions of every operator
#   unitfile     the unit.xml of every unit folder
#   devicetype   every device-type file
set -eu
out=${1:?usage: make-seeds.sh <directory>}
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out/projectfile" "$out/condition" "$out/unitfile" "$out/devicetype"
name_of() { echo "${1#"$root"/}" | tr '/' '_'; }

find "$root" -path "$root/.git" -prune -o -path "$root/build*" -prune -o -path "$root/target" -prune -o \
    \( -name '*.tbp2' -o -name '*.tbpx' \) -type f -print |
while read -r project; do
    name=$(name_of "$project")
    case "$project" in
    *.tbpx) plain=$(mktemp); gzip -dc "$project" > "$plain" ;;
    *) plain=$project ;;
    esac
    { printf '\000'; cat "$plain"; } > "$out/projectfile/plain_$name"
    { printf '\001'; gzip -nc "$plain"; } > "$out/projectfile/compressed_$name"
    { printf '\002'; cat "$plain"; } > "$out/projectfile/tocompress_$name"
    # The guards, with the XML escapes of the file undone.
    grep -o 'md:guard="[^"]*"' "$plain" |
    sed 's/^md:guard="//; s/"$//; s/&gt;/>/g; s/&lt;/</g; s/&quot;/"/g; s/&amp;/\&/g' |
    while IFS= read -r guard; do
        printf '%s' "$guard" > "$out/condition/guard_$(printf '%s' "$guard" | cksum | cut -d' ' -f1)"
    done
    [ "$plain" = "$project" ] || rm -f "$plain"
done

i=0
for condition in 'p && !q || f < 1.5' 'zero / minus == 0' 'min32 / minus > 0' 'min64 % minus != 0' \
    'max64 + 1 > u32 * 2' '-(i8) >= u8 - i16' '(d * d) <= 1e308' 'l + 1 == 0,5' 'text == 1' 'where > 0'; do
    i=$((i + 1))
    printf '%s' "$condition" > "$out/condition/made_$i"
done

find "$root" -path "$root/.git" -prune -o -path "$root/build*" -prune -o -path "$root/target" -prune -o \
    -path '*.unit/unit.xml' -type f -print |
while read -r unit; do cp "$unit" "$out/unitfile/$(name_of "$unit")"; done

for directory in "$root/vanview2/devices" "$root/engine/tests/fixtures/devices" \
    "$root/tests/e2e/interpreter/fixtures/devices"; do
    find "$directory" -name '*.xml' -type f -print |
    while read -r device; do cp "$device" "$out/devicetype/$(name_of "$device")"; done
done
