# The packages built in parallel with Makefiles: a cross build of its own makes
# them with -j from an empty build folder, then twice more from an empty package
# folder. Each build passes, holds the game in the zip and runs every step once: a
# step that two targets need and both run (the portable folder, the icon) shows as
# a repeated line, whether or not the two runs happened to collide.
# Usage: bash packages_parallel.sh <windows build dir> <source dir> <zip> <installer>
set -euo pipefail
build_dir=$1
source_dir=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[[ -n ${CROMADIVINATA_WINDOWS_DEPS:-} ]] || fail "run from scripts/test-windows (no CROMADIVINATA_WINDOWS_DEPS)"
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"; }
version=$(sed -n 's/^project(cromadivinata VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
jobs=${CROMADIVINATA_JOBS:-$(nproc)}
# With one job no two steps overlap, and the fault cannot show.
((jobs >= 2)) || jobs=2

out=$build_dir/packages-parallel
rm -rf "$out"
cd "$source_dir"
cmake --preset windows -B "$out" -G "Unix Makefiles" -DCROMADIVINATA_TESTS=OFF \
  -DCROMADIVINATA_HOST_TOOLS="$(cached CROMADIVINATA_HOST_TOOLS)" \
  -DCROMADIVINATA_HOST_ICONS="$(cached CROMADIVINATA_HOST_ICONS)" >"$build_dir/packages-parallel.log" 2>&1 ||
  { cat "$build_dir/packages-parallel.log"; fail "configure failed"; }

zip=$out/Cromadivinata-$version-windows.zip
installer=$out/Cromadivinata-$version-setup.exe
source_archive=$out/cromadivinata-$version-source.tar.gz
for round in 1 2 3; do
  if ((round > 1)); then rm -rf "$out/windows/Cromadivinata" "$zip" "$installer" "$source_archive"; fi
  log=$out/round-$round.log
  cmake --build "$out" -j "$jobs" --target cromadivinata_packages >"$log" 2>&1 ||
    { tail -n 30 "$log"; fail "round $round: the build failed with -j $jobs"; }
  repeated=$(sed -n 's/^\[ *[0-9]*%\] //p' "$log" | grep -v '^Built target ' | sort | uniq -d)
  [[ -z $repeated ]] || fail "round $round: steps run more than once: $repeated"
  grep -q 'Putting the portable folder together' "$log" || fail "round $round: the folder was not made anew"
  listing=$(python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip") ||
    fail "round $round: $zip is not a readable zip"
  for file in cromadivinata.exe SDL2.dll bgi/TRIP.CHR licencias/FUENTE.txt; do
    grep -qx "Cromadivinata/$file" <<<"$listing" || fail "round $round: the zip lacks $file"
  done
  [[ $(head -c 2 "$installer") == MZ ]] || fail "round $round: $installer is not a Windows program"
  [[ -s $source_archive ]] || fail "round $round: no source archive beside the packages"
done
# The packages' source offer names that archive and no web address of its own.
offer=$(python3 -c 'import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).decode())' \
  "$zip" Cromadivinata/licencias/FUENTE.txt)
grep -qF "${source_archive##*/}" <<<"$offer" || fail "FUENTE.txt does not name ${source_archive##*/}"
if grep -q '://' <<<"$offer"; then fail "FUENTE.txt names an address the build was not given: $offer"; fi
rm -rf "$out"
echo "PASS: the packages built three times with -j $jobs, every step once"
