#!/bin/sh
# Fills a directory with seeds for fuzz_projectfile from the project files of the tree: each project
# as a plain document (first byte 0), compressed as a .tbpx (first byte 1) and to be compressed by the
# fuzzer (first byte 2).
set -eu
out=${1:?usage: make-seeds.sh <directory>}
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
find "$root" -path "$root/.git" -prune -o \( -name '*.tbp2' -o -name '*.tbpx' \) -type f -print |
while read -r project; do
    name=$(echo "${project#"$root"/}" | tr '/' '_')
    case "$project" in
    *.tbpx) plain=$(mktemp); gzip -dc "$project" > "$plain" ;;
    *) plain=$project ;;
    esac
    { printf '\000'; cat "$plain"; } > "$out/plain_$name"
    { printf '\001'; gzip -nc "$plain"; } > "$out/compressed_$name"
    { printf '\002'; cat "$plain"; } > "$out/tocompress_$name"
    [ "$plain" = "$project" ] || rm -f "$plain"
done
