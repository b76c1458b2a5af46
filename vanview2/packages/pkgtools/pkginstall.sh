#!/bin/sh
# Installs the named package files of this folder (every package file when none is named), then prints
# the line that tells the PC the installation is complete.
cd "$(dirname "$0")" || exit 1
if [ $# -eq 0 ]; then
    set -- *.deb
fi
for name in "$@"; do
    [ -f "$name" ] && dpkg -i "$name"
done
echo "pkginstall finished"
