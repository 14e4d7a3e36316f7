#!/usr/bin/env bash
# Builds libsndfile from Debian's own source package with libFuzzer's coverage and
# AddressSanitizer, for the audio input fuzzer (tests/fuzz): the fuzzer then sees
# which paths of libsndfile's readers an input takes, and any bad memory access in
# them. Its codec libraries (FLAC, Ogg, Vorbis, Opus) are the system's. Skipped when
# already built.
#
#   scripts/build-fuzz-deps.sh [PREFIX]     (default: build/fuzz-deps)
#
# Needs clang, the packages and deb-src entries of scripts/install-deps.sh --windows.
set -euo pipefail
cd "$(dirname "$0")/.."

prefix=$(realpath -m "${1:-build/fuzz-deps}")
stamp="$prefix/.built"
# A build made by another version of this script is made again.
recipe=$(sha256sum < scripts/build-fuzz-deps.sh | cut -d' ' -f1)

if [[ -f "$stamp" && "$(cat "$stamp")" == "$recipe" ]]; then
    echo "Instrumented libsndfile already built in $prefix"
    exit 0
fi

work="$prefix/work"
rm -rf "$work" "$prefix/include" "$prefix/lib" "$stamp"
mkdir -p "$work" "$prefix/include" "$prefix/lib"

package=libsndfile
version=$(dpkg-query -W -f='${Version}' libsndfile1-dev)
(cd "$work" && apt-get source -qq "$package=$version" >/dev/null 2>&1) || {
    echo "Could not fetch the source package $package $version (are deb-src entries set up?)" >&2
    exit 1
}
source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)

# The instrumentation the fuzzing build gives the project's own code, less
# UndefinedBehaviorSanitizer: the fuzzer is after memory errors here.
flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer -O1 -gline-tables-only"
cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_C_FLAGS="$flags" -DCMAKE_C_FLAGS_RELEASE="" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
    -DENABLE_CPACK=OFF -DENABLE_PACKAGE_CONFIG=OFF -DINSTALL_PKGCONFIG_MODULE=OFF \
    -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=OFF >/dev/null
cmake --build "$work/build" --target sndfile -j2
cp "$work/build/libsndfile.a" "$prefix/lib/"
cp "$source/include/sndfile.h" "$source/include/sndfile.hh" "$prefix/include/"

rm -rf "$work"
echo "$recipe" > "$stamp"
echo "Instrumented libsndfile built in $prefix"
