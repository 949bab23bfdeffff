#!/usr/bin/env bash
# Draws the splash picture and the application icons into resources/ with
# ImageMagick. Run by hand when the artwork changes; the PNGs are committed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/resources"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# The motif: a film strip with sprocket holes framing a small landscape photo.
motif() { # size file
  local s=$1 f=$2
  convert -size 512x512 xc:none \
    -fill '#1d2733' -draw "roundrectangle 16,16 495,495 72,72" \
    -fill '#2c3e50' -draw "roundrectangle 56,120 455,392 18,18" \
    -fill '#f4f1ea' \
      -draw "rectangle 76,132 96,148" -draw "rectangle 124,132 144,148" \
      -draw "rectangle 172,132 192,148" -draw "rectangle 220,132 240,148" \
      -draw "rectangle 268,132 288,148" -draw "rectangle 316,132 336,148" \
      -draw "rectangle 364,132 384,148" -draw "rectangle 412,132 432,148" \
      -draw "rectangle 76,364 96,380" -draw "rectangle 124,364 144,380" \
      -draw "rectangle 172,364 192,380" -draw "rectangle 220,364 240,380" \
      -draw "rectangle 268,364 288,380" -draw "rectangle 316,364 336,380" \
      -draw "rectangle 364,364 384,380" -draw "rectangle 412,364 432,380" \
    -fill '#7fc8f8' -draw "rectangle 96,164 416,348" \
    -fill '#ffd166' -draw "circle 350,212 350,238" \
    -fill '#2a9d8f' -draw "polygon 96,348 190,236 262,312 300,270 416,348" \
    -fill '#264653' -draw "polygon 96,348 150,300 230,348" \
    -resize "${s}x${s}" -depth 8 "PNG32:$f"
}

for s in 48 64 128 256; do motif "$s" "$out/icon_$s.png"; done

motif 512 "$tmp/motif.png"
convert -size 512x512 gradient:'#34495e'-'#11161c' \
  \( "$tmp/motif.png" -resize 300x300 \) -gravity north -geometry +0+48 -composite \
  -gravity south -fill '#f4f1ea' -font Helvetica-Bold -pointsize 76 \
  -annotate +0+64 'Pictavo' \
  -fill '#9fb3c8' -font Helvetica -pointsize 22 -annotate +0+34 'slide shows for your editor' \
  -alpha set -depth 8 "PNG32:$out/mysplash.png"
