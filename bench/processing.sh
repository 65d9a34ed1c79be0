#!/bin/sh
# Resizing and image correction of a 6000 × 4000 photo as whole processes,
# against vips and djpeg, and the resampler's agreement with ImageMagick.
# Usage: bench/processing.sh [BUILD_DIR] [SECTIONS]   (default build; all of: resize psnr correct preview)
# Needs hyperfine, vips (libvips-tools), ImageMagick (convert, compare) and djpeg.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
sections=${2:-resize psnr correct preview}
cmake --build "$build" --target processing_run >/dev/null
run=$build/bench/processing_run
corpus=${VOVIRO_BENCH_CORPUS:-/tmp/voviro-processing-corpus}
mkdir -p "$corpus"
jpeg=$corpus/photo.jpg
sh bench/make_photo_jpeg.sh 6000 4000 "$jpeg"
# The same pixels for both sides: vips reads its own format, we read a PPM.
[ -f "$corpus/photo.ppm" ] || djpeg -outfile "$corpus/photo.ppm" "$jpeg"
[ -f "$corpus/photo.v" ] || vips copy "$corpus/photo.ppm" "$corpus/photo.v"
[ -f "$corpus/small.ppm" ] || convert "$corpus/photo.ppm" -filter Lanczos -resize '2000x1333!' "$corpus/small.ppm"
[ -f "$corpus/small.v" ] || vips copy "$corpus/small.ppm" "$corpus/small.v"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# hyperfine of our command against the reference, 10 runs each after 2 warm-ups.
against() {
    hyperfine -N --warmup 2 --runs 10 "$1" "$2"
}
# ImageMagick's names for our filters.
magick_of() {
    case $1 in
    none) echo Point ;; triangle) echo Triangle ;; hermite) echo Hermite ;; bell) echo Quadratic ;;
    bspline) echo Spline ;; lanczos3) echo Lanczos ;; mitchell) echo Mitchell ;;
    esac
}

for section in $sections; do
    case $section in
    resize)
        echo "== resize 6000x4000 -> 3000x2000 and 2000x1333 -> 4999x3332 (vips scale 4999/2000)"
        for k in lanczos3 mitchell; do
            against "$run resize $corpus/photo.ppm $out/r.ppm 3000 2000 $k" \
                "vips resize $corpus/photo.v $out/r.v 0.5 --kernel $k"
            against "$run resize $corpus/small.ppm $out/e.ppm 4999 3332 $k" \
                "vips resize $corpus/small.v $out/e.v 2.4995 --kernel $k"
        done
        vipsheader "$out/e.v"
        ;;
    psnr)
        echo "== PSNR against ImageMagick -filter F -resize WxH! (dB; inf: identical)"
        for f in none triangle hermite bell bspline lanczos3 mitchell; do
            m=$(magick_of $f)
            convert "$corpus/photo.ppm" -filter "$m" -resize '3000x2000!' "$out/im_r.ppm"
            "$run" resize "$corpus/photo.ppm" "$out/our_r.ppm" 3000 2000 $f
            convert "$corpus/small.ppm" -filter "$m" -resize '4999x3332!' "$out/im_e.ppm"
            "$run" resize "$corpus/small.ppm" "$out/our_e.ppm" 4999 3332 $f
            reduce=$(compare -metric PSNR "$out/im_r.ppm" "$out/our_r.ppm" null: 2>&1 || true)
            enlarge=$(compare -metric PSNR "$out/im_e.ppm" "$out/our_e.ppm" null: 2>&1 || true)
            echo "$f ($m): reduce $reduce, enlarge $enlarge"
        done
        ;;
    correct)
        echo "== correction: without direct against vips gamma, with direct against djpeg -dct int"
        against "$run correct $corpus/photo.ppm $out/c.ppm" "vips gamma $corpus/photo.v $out/c.v"
        against "$run direct $jpeg $out/d.ppm" "djpeg -dct int -outfile $out/d2.ppm $jpeg"
        # The same without the 72 MB file: the decode and the correction alone.
        against "$run direct $jpeg /dev/null" "djpeg -dct int -outfile /dev/null $jpeg"
        ;;
    preview)
        "$run" preview "$jpeg"
        "$run" kernels "$corpus/photo.ppm" 5
        ;;
    esac
done
