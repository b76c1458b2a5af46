#!/bin/sh
# Prints the installed version of each named package (all packages when none is named), then the line
# that tells the PC the listing is complete.
if [ $# -eq 0 ]; then
    dpkg-query -W -f='${Package} ${Version}\n' 2>/dev/null
else
    for name in "$@"; do
        dpkg-query -W -f='${Package} ${Version}\n' "$name" 2>/dev/null
    done
fi
echo "pkginfo finished"
