#!/usr/bin/env bash
# Makes the shared-thumbnail-cache benchmark's folders (once) and runs
# thumbnail_shared (first visit, again, Exif folder, against vipsthumbnail)
# and ui/thumbnail_reopen (the window reopening the folder).
# Usage: bench/thumbnail_shared.sh [BUILD_DIR] [RUNS] [FILES] [DISTINCT]   defaults build 3 2000 12
# The corpus is kept in ${VOVIRO_BENCH_CORPUS:-/tmp/voviro-thumbnail-corpus}/shared:
#   base/    DISTINCT photos of 4000 × 3000 made by bench/make_photo_jpeg.sh (about 10 MB each),
#   photos/  FILES hard links to them (each link has its own URI, so its own cache entry),
#   exif/    FILES hard links to DISTINCT thumbnail_corpus photos with a 160 × 120 Exif thumbnail.
# The shared cache is cache-home/thumbnails beside them. Needs vipsthumbnail (libvips-tools).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-3}
files=${3:-2000}
distinct=${4:-12}
corpus=${VOVIRO_BENCH_CORPUS:-/tmp/voviro-thumbnail-corpus}/shared
cmake --build "$build" --target thumbnail_corpus thumbnail_shared thumbnail_reopen >/dev/null
mkdir -p "$corpus/base" "$corpus/exif-base" "$corpus/empty"
for ((i = 0; i < distinct; i++)); do
  bash bench/make_photo_jpeg.sh 4000 3000 "$(printf '%s/base/base%03d.jpg' "$corpus" "$i")"
done
if [ "$(find "$corpus/exif-base" -name '*.JPG' | wc -l)" -ne "$distinct" ]; then
  rm -rf "$corpus/exif-base" && mkdir -p "$corpus/exif-base"
  "$build/bench/thumbnail_corpus" "$corpus/exif-base" "$distinct"
fi
link() { # link FROM_DIR PATTERN TO_DIR
  local from=$1 pattern=$2 to=$3
  if [ "$(find "$to" -maxdepth 1 -type f 2>/dev/null | wc -l)" -ne "$files" ]; then
    rm -rf "$to" && mkdir -p "$to"
    mapfile -t sources < <(find "$from" -maxdepth 1 -name "$pattern" | sort)
    for ((i = 0; i < files; i++)); do
      ln "${sources[i % ${#sources[@]}]}" "$(printf '%s/IMG_%04d.JPG' "$to" "$i")"
    done
  fi
}
link "$corpus/base" '*.jpg' "$corpus/photos"
link "$corpus/exif-base" '*.JPG' "$corpus/exif"
du -sh --apparent-size "$corpus/base" "$corpus/exif-base"
export XDG_CACHE_HOME="$corpus/cache-home"
"$build/bench/thumbnail_shared" "$corpus/photos" "$corpus/exif" "$XDG_CACHE_HOME/thumbnails" "$runs"
# The window reopens the folder whose thumbnails the last first visit left in the cache.
QT_QPA_PLATFORM=offscreen "$build/bench/thumbnail_reopen" "$corpus/photos" "$corpus/empty" 7
