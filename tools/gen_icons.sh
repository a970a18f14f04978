#!/usr/bin/env bash
# Draws the application icon's PNGs, at the sizes of the desktop's icon theme, from its SVG
# (rsvg-convert, Debian's librsvg2-bin).
set -euo pipefail
icons=$(cd "$(dirname "$0")/../data/desktop/icons" && pwd)
name=example.marrowby.QuarryFenOrbit
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" -o "$icons/$name-$size.png" "$icons/$name.svg"
done
