#!/usr/bin/env bash
# Builds the static Windows libraries that Debian's framework package expects from
# the system but Debian does not ship for MinGW: libpng and libjpeg, from Debian's
# own source packages (zlib comes from libz-mingw-w64-dev). Skipped when already built.
#
#   scripts/build-windows-deps.sh [PREFIX]     (default: build/windows-deps)
#
# Needs the packages and deb-src entries of scripts/install-deps.sh --windows.
set -euo pipefail
cd "$(dirname "$0")/.."

prefix=$(realpath -m "${1:-build/windows-deps}")
toolchain="$PWD/cmake/toolchains/x86_64-w64-mingw32.cmake"
stamp="$prefix/.built"
# A build made by another version of this script or toolchain file is made again.
recipe=$(cat scripts/build-windows-deps.sh "$toolchain" | sha256sum | cut -d' ' -f1)

if [[ -f "$stamp" && "$(cat "$stamp")" == "$recipe" ]]; then
    echo "Windows libraries already built in $prefix"
    exit 0
fi

work="$prefix/work"
rm -rf "$work" "$prefix/include" "$prefix/lib" "$stamp"
mkdir -p "$work" "$prefix/include" "$prefix/lib"

# Newest version first; a mirror may not yet carry the newest source package that its
# index lists, so older listed versions are tried in turn.
fetch_source() {
    local package=$1 version
    for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -rV | uniq); do
        if (cd "$work" && apt-get source -qq "$package=$version" >/dev/null 2>&1); then
            echo "Fetched $package $version" >&2
            find "$work" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1
            return 0
        fi
    done
    echo "Could not fetch the source package $package (are deb-src entries set up?)" >&2
    return 1
}

configure() {
    local source=$1 build=$2
    shift 2
    cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
}

jpeg_source=$(fetch_source libjpeg-turbo)
configure "$jpeg_source" "$work/jpeg-build" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
cmake --build "$work/jpeg-build" --target jpeg-static -j2
cp "$work/jpeg-build/libjpeg.a" "$prefix/lib/"
cp "$work/jpeg-build/jconfig.h" "$jpeg_source"/{jpeglib.h,jmorecfg.h,jerror.h} "$prefix/include/"
# The framework reads the library's internals (it defines JPEG_INTERNALS).
cp "$jpeg_source/jpegint.h" "$prefix/include/"
# The Windows configuration leaves out its boolean typedef once windows.h has declared
# one; the framework includes the two in either order, so always declare it (both
# declarations are unsigned char, and a repeated identical typedef is valid).
sed -i '/#ifndef __RPCNDR_H__/{N;N;s/#ifndef __RPCNDR_H__[^\n]*\n\(typedef unsigned char boolean;\)\n#endif/\1/}' \
    "$prefix/include/jconfig.h"
grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h"
! grep -q '__RPCNDR_H__' "$prefix/include/jconfig.h"

png_source=$(fetch_source libpng1.6)
configure "$png_source" "$work/png-build" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
cmake --build "$work/png-build" --target png_static -j2
cp "$work/png-build/libpng16.a" "$prefix/lib/libpng.a"
cp "$work/png-build/pnglibconf.h" "$png_source"/{png.h,pngconf.h} "$prefix/include/"

rm -rf "$work"
echo "$recipe" > "$stamp"
echo "Windows libraries built in $prefix"
