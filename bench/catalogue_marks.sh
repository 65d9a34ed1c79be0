#!/bin/sh
# Makes two folders of 2,000 camera-like JPEG photos (Exif data with a
# thumbnail), the second with a darktable-like sidecar NAME.JPG.xmp beside
# each (a rating, a label, an edit history: about 2 KB), and times listing
# them and reading their marks (catalogue_marks). Needs cjpeg and exiftool.
# Usage: bench/catalogue_marks.sh [BUILD_DIR] [RUNS]   (default build)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
runs=${2:-11}
bench=$build/bench/catalogue_marks
[ -x "$bench" ] || cmake --build "$build" --target catalogue_marks
dir=$(mktemp -d "${TMPDIR:-/tmp}/voviro-bench-XXXXXX")
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/plain" "$dir/sidecars"
photo=$dir/photo.jpg
sh "$here/bench/make_photo_jpeg.sh" 640 480 "$photo"
sh "$here/bench/make_photo_jpeg.sh" 160 120 "$dir/thumb.jpg"
exiftool -q -overwrite_original -Make=Canon '-Model=Canon EOS R6' '-DateTimeOriginal=2024:05:01 10:00:00' \
    -ExposureTime=1/250 -FNumber=5.6 -ISO=400 -FocalLength=50 "-ThumbnailImage<=$dir/thumb.jpg" "$photo"
i=0
while [ $i -lt 2000 ]; do
    name=$(printf 'IMG_%04d.JPG' $i)
    cp "$photo" "$dir/plain/$name"
    cp "$photo" "$dir/sidecars/$name"
    cat > "$dir/sidecars/$name.xmp" <<XMP
<?xml version="1.0" encoding="UTF-8"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/" x:xmptk="XMP Core 4.4.0-Exiv2">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about=""
    xmlns:exif="http://ns.adobe.com/exif/1.0/" xmlns:xmp="http://ns.adobe.com/xap/1.0/"
    xmlns:xmpMM="http://ns.adobe.com/xap/1.0/mm/" xmlns:darktable="http://darktable.sf.net/"
   exif:DateTimeOriginal="2024:05:01 10:00:00" xmp:Rating="$((i % 6))" xmpMM:DerivedFrom="$name"
   darktable:import_timestamp="63820000000000000" darktable:change_timestamp="-1" darktable:export_timestamp="-1"
   darktable:print_timestamp="-1" darktable:xmp_version="5" darktable:raw_params="0"
   darktable:auto_presets_applied="1" darktable:history_end="3" darktable:iop_order_version="4">
   <darktable:colorlabels><rdf:Seq><rdf:li>$((i % 5))</rdf:li></rdf:Seq></darktable:colorlabels>
   <darktable:masks_history><rdf:Seq/></darktable:masks_history>
   <darktable:history>
    <rdf:Seq>
     <rdf:li darktable:num="0" darktable:operation="rawprepare" darktable:enabled="1" darktable:modversion="1"
      darktable:params="00000000000000000000000000000000" darktable:multi_name="" darktable:multi_priority="0"
      darktable:blendop_version="11" darktable:blendop_params="gz14eJxjYIAACQYYOOHEgAYY0QVwggZ7CB6pfOygYtaVAxw="/>
     <rdf:li darktable:num="1" darktable:operation="temperature" darktable:enabled="1" darktable:modversion="3"
      darktable:params="0000803f0000803f0000803f0000807f" darktable:multi_name="" darktable:multi_priority="0"
      darktable:blendop_version="11" darktable:blendop_params="gz14eJxjYIAACQYYOOHEgAYY0QVwggZ7CB6pfOygYtaVAxw="/>
     <rdf:li darktable:num="2" darktable:operation="exposure" darktable:enabled="1" darktable:modversion="6"
      darktable:params="0000000000000000cdcc4c3e0000000000004842" darktable:multi_name="" darktable:multi_priority="0"
      darktable:blendop_version="11" darktable:blendop_params="gz14eJxjYIAACQYYOOHEgAYY0QVwggZ7CB6pfOygYtaVAxw="/>
    </rdf:Seq>
   </darktable:history>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>
XMP
    i=$((i + 1))
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$bench" "$dir/plain" "$dir/sidecars" "$runs"
