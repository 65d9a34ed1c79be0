#!/bin/sh
# Today's camera files, whole processes:
#  - raw thumbnails from embedded previews on the thumbnail maker (>= 500 files/s),
#  - showing a raw's largest preview (load_picture on the .cr2) against djpeg
#    of that preview extracted to a file (<= 1.2 x),
#  - decoding a 12 MP HEIC, WebP and JPEG XL (load_picture) against
#    heif-convert writing y4m, dwebp and djxl writing PPM (each <= 1.1 x).
# Usage: bench/modern_formats.sh [BUILD_DIR]   (default build)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target load_picture raw_thumbs >/dev/null
dir=bench/corpus-modern
mkdir -p "$dir/raws"
bench/make_photo_jpeg.sh 160 120 "$dir/thumb.jpg"
bench/make_photo_jpeg.sh 1620 1080 "$dir/preview.jpg"
bench/make_photo_jpeg.sh 6000 4000 "$dir/full.jpg"
bench/make_photo_jpeg.sh 4000 3000 "$dir/12mp.jpg"
[ -f "$dir/one.cr2" ] || python3 bench/make_raw_files.py "$dir/one.cr2" "$dir/thumb.jpg" "$dir/preview.jpg" \
    "$dir/full.jpg" 6000 4000
i=0
while [ $i -lt 400 ]; do
    [ -f "$dir/raws/$i.cr2" ] || ln "$dir/one.cr2" "$dir/raws/$i.cr2" # names of one file: no disk for 400 copies
    i=$((i + 1))
done
[ -f "$dir/12mp.ppm" ] || djpeg -outfile "$dir/12mp.ppm" "$dir/12mp.jpg"
[ -f "$dir/12mp.heic" ] || heif-enc -q 90 -o "$dir/12mp.heic" "$dir/12mp.jpg" >/dev/null
[ -f "$dir/12mp.webp" ] || cwebp -quiet -q 90 "$dir/12mp.ppm" -o "$dir/12mp.webp" 2>/dev/null \
    || cwebp -quiet -q 90 "$dir/12mp.jpg" -o "$dir/12mp.webp"
[ -f "$dir/12mp.jxl" ] || cjxl "$dir/12mp.ppm" "$dir/12mp.jxl" -d 1 >/dev/null 2>&1

"$build/bench/raw_thumbs" "$dir/raws" 5
hyperfine -N --warmup 3 "$build/bench/load_picture $dir/one.cr2" "djpeg -outfile /dev/null $dir/full.jpg"
hyperfine -N --warmup 2 "$build/bench/load_picture $dir/12mp.heic" \
    "heif-convert $dir/12mp.heic /tmp/voviro-bench-heic.y4m"
hyperfine -N --warmup 3 "$build/bench/load_picture $dir/12mp.webp" "dwebp -ppm -o /dev/null $dir/12mp.webp"
hyperfine -N --warmup 3 "$build/bench/load_picture $dir/12mp.jxl" "djxl $dir/12mp.jxl /tmp/voviro-bench-jxl.ppm"
rm -f /tmp/voviro-bench-heic.y4m /tmp/voviro-bench-jxl.ppm
