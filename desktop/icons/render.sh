#!/bin/sh
# Renders the PNG sizes of the hicolor theme from kv700.svg (needs rsvg-convert,
# Debian package librsvg2-bin). The PNGs are checked in; run this after editing the SVG.
set -eu
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "hicolor/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" kv700.svg -o "hicolor/${size}x${size}/apps/kv700.png"
done
