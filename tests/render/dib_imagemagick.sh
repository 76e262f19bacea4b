#!/bin/bash
# ImageMagick as an independent encoder and decoder of 8-bit run-length BMP files: palettised
# images of odd and even sizes written by convert, decoded by bmp2ppm, and compared pixel for
# pixel with ImageMagick's own decoding of the same file. Usage: dib_imagemagick.sh BMP2PPM
set -euo pipefail

bmp2ppm=$1
sizes=(1x1 3x2 5x7 16x16 17x9 255x3)
limit=60 # seconds, for any one command

work=$(mktemp -d /tmp/velmora-dib-im-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Noise on a narrower canvas, stretched to the size: runs of one and two pixels. ImageMagick
# writes encoded runs only, and one extra pixel at the end of each row of an odd width.
write_sample() { # SEED SIZE FILE
  local width=${2%x*} height=${2#*x}
  timeout "$limit" convert -seed "$1" -size "$(((width * 2 + 2) / 3))x$height" xc: \
    +noise Random -sample "$2!" -colors 40 -type Palette -compress RLE "bmp3:$3"
}

# Bits per pixel and compression, the two 16-bit fields at bytes 28 and 30: "8 1" for RLE8.
encoding() { od -An -tu2 -j28 -N4 "$1" | tr -s ' ' | sed 's/^ //'; }

failed=0
seed=1
for size in "${sizes[@]}"; do
  file=$work/$size.bmp
  write_sample "$seed" "$size" "$file"
  seed=$((seed + 1))
  if [[ $(encoding "$file") != "8 1" ]]; then
    echo "FAIL $size: ImageMagick did not write RLE8 ($(encoding "$file"))"
    failed=1
  elif ! timeout "$limit" "$bmp2ppm" "$file" >"$work/ours.ppm" 2>"$work/message"; then
    echo "FAIL $size: bmp2ppm refused the file: $(cat "$work/message")"
    failed=1
  elif ! timeout "$limit" convert "$file" -depth 8 "ppm:$work/theirs.ppm" ||
    ! cmp -s "$work/ours.ppm" "$work/theirs.ppm"; then
    echo "FAIL $size: pixels differ from ImageMagick's"
    failed=1
  else
    echo "ok $size"
  fi
done
exit "$failed"
