#!/usr/bin/env bash
# Cross-builds the libraries that the Windows game links, from their source archives, into
# one prefix: SDL 1.2 as SDL.dll (LGPL: the player may replace it), the rest static.
#   build-libraries.sh SOURCES_DIR PREFIX
# scripts/windows runs it once for each set of archives, and keeps the prefix.
set -euo pipefail
sources=$1
prefix=$2
here=$(cd "$(dirname "$0")" && pwd)
host=x86_64-w64-mingw32
jobs=$(nproc)
work=$(mktemp -d "${TMPDIR:-/tmp}/quilbrack-windows-libraries-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"

export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib
export CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" CFLAGS="-O2"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""

unpack() {  # ARCHIVE_NAME: unpacks and enters its folder
  echo "== $1" >&2
  tar -xzf "$sources/$1.tar.gz" -C "$work"
  cd "$work/$1"
}
cmake_build() {  # CMake options...
  cmake -S . -B cross-build -DCMAKE_TOOLCHAIN_FILE="$here/toolchain.cmake" \
    -DQUILBRACK_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_LIBDIR=lib "$@" >/dev/null
  cmake --build cross-build -j "$jobs" >/dev/null
  cmake --install cross-build >/dev/null
}
quiet() { "$@" >/dev/null; }

unpack zlib-1.3.1
CHOST=$host quiet ./configure --static --prefix="$prefix"
quiet make -j "$jobs" libz.a
quiet make install

unpack libpng-1.6.58
quiet ./configure --host=$host --prefix="$prefix" --disable-shared --disable-tools
quiet make -j "$jobs" install

unpack libjpeg-turbo-3.1.4.1
cmake_build -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DCMAKE_ASM_NASM_COMPILER=nasm

unpack giflib-5.2.2
quiet make -j "$jobs" libgif.a CC="$CC" AR="$AR"
cp libgif.a "$prefix/lib/"
cp gif_lib.h "$prefix/include/"

unpack libwebp-1.6.0
cmake_build -DBUILD_SHARED_LIBS=OFF -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF \
  -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF \
  -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF \
  -DWEBP_BUILD_EXTRAS=OFF -DWEBP_BUILD_FUZZTEST=OFF

unpack tiff-4.7.1
cmake_build -DBUILD_SHARED_LIBS=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF \
  -Dtiff-docs=OFF -Dzlib=ON -Djpeg=ON -Dwebp=ON -Dlzma=OFF -Dzstd=OFF -Djbig=OFF \
  -Dlerc=OFF -Dlibdeflate=OFF -DCMAKE_PREFIX_PATH="$prefix"

# SDL keeps standard output and error where the process found them, rather than sending
# them to stdout.txt and stderr.txt beside the .exe.
unpack SDL-1.2-1af51022
quiet ./configure --host=$host --prefix="$prefix" --disable-static --disable-stdio-redirect
quiet make -j "$jobs" install

unpack SDL_image-1.2-2ffb2e3e
PKG_CONFIG="pkg-config --static" quiet ./configure --host=$host --prefix="$prefix" \
  --with-sdl-prefix="$prefix" --disable-sdltest --disable-shared --disable-jpg-shared \
  --disable-png-shared --disable-tif-shared --disable-webp-shared
quiet make -j "$jobs" install
echo "== libraries built in $prefix" >&2
