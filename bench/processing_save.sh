#!/bin/sh
# The processing commands and the picture writer on a 6000 × 4000 photo, each
# as a whole process (voviro-tool process: read a BMP, work, write and flush),
# against the reference tools on the same picture:
#   noise reduction (0.1 % and 100 % hot pixels)  vips subtract photo.v dark.v out.v
#   near-pixel blur at 8 and 20                   vips conv photo.v out.v mean3.mat --precision integer
#   save JPEG q90                                 cjpeg -quality 90 photo.ppm, then sync of its file
#   save TIFF                                     vips tiffsave photo.v, then sync of its file
#   save PNG (zlib level 6)                       vips pngsave photo.v --compression 6, then sync
#   save BMP, PCX                                 ImageMagick convert photo.bmp, then sync
# The filters' references run without and with a sync of their output (our
# writer always flushes its file). Needs hyperfine, vips (libvips-tools),
# ImageMagick's own convert (/usr/bin/convert) and cjpeg.
# Usage: bench/processing_save.sh [BUILD_DIR] [RUNS]   (defaults: build, 5)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
tool=$build/voviro-tool
convert=/usr/bin/convert # the real ImageMagick, not a wrapper earlier on PATH
cmake --build "$build" --target voviro-tool >/dev/null
dir=bench/corpus-process
bench/make_photo_jpeg.sh 6000 4000 "$dir/photo.jpg"
if [ ! -f "$dir/dark-full.v" ]; then
    djpeg -ppm "$dir/photo.jpg" > "$dir/photo.ppm"
    djpeg -bmp "$dir/photo.jpg" > "$dir/photo.bmp"
    vips copy "$dir/photo.jpg" "$dir/photo.v"
    # Dark frames: black with one bright channel at 0.1 % of the pixels, and bright everywhere.
    python3 - "$dir" <<'PY'
import random, sys
w, h = 6000, 4000
def save(name, hot):
    with open(f"{sys.argv[1]}/{name}.ppm", "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h))
        f.write(hot)
random.seed(1)
sparse = bytearray(w * h * 3)
for i in random.sample(range(w * h), w * h // 1000):
    sparse[3 * i + random.randrange(3)] = 200
save("dark-sparse", bytes(sparse))
save("dark-full", bytes([60]) * (w * h * 3))
PY
    for d in sparse full; do
        vips copy "$dir/dark-$d.ppm" "$dir/dark-$d.v"
        $convert "$dir/dark-$d.ppm" "BMP3:$dir/dark-$d.bmp"
        rm "$dir/dark-$d.ppm"
    done
    printf '3 3 9 0\n1 1 1\n1 1 1\n1 1 1\n' > "$dir/mean3.mat"
fi
out=$(mktemp -d -p "$dir")
trap 'rm -rf "$out"' EXIT
run() {
    hyperfine --warmup 1 --runs "$runs" --style basic "$@"
}
p=$dir/photo
for d in sparse full; do
    run "$tool process $p.bmp --noise $dir/dark-$d.bmp --threshold 8 --out $out/nr.bmp" \
        "vips subtract $p.v $dir/dark-$d.v $out/nr.v" \
        "vips subtract $p.v $dir/dark-$d.v $out/nr.v && sync $out/nr.v"
done
for t in 8 20; do
    run "$tool process $p.bmp --blur $t --out $out/blur.bmp" \
        "vips conv $p.v $out/blur.v $dir/mean3.mat --precision integer" \
        "vips conv $p.v $out/blur.v $dir/mean3.mat --precision integer && sync $out/blur.v"
done
run "$tool process $p.bmp --out $out/a.jpg" "cjpeg -quality 90 $p.ppm > $out/b.jpg && sync $out/b.jpg"
run "$tool process $p.bmp --out $out/a.tif" "vips tiffsave $p.v $out/b.tif && sync $out/b.tif"
run "$tool process $p.bmp --out $out/a.png" "vips pngsave $p.v $out/b.png --compression 6 && sync $out/b.png"
run "$tool process $p.bmp --out $out/a.bmp" "$convert $p.bmp BMP3:$out/b.bmp && sync $out/b.bmp"
run "$tool process $p.bmp --out $out/a.pcx" "$convert $p.bmp $out/b.pcx && sync $out/b.pcx"
