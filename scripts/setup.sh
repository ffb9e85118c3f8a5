#!/usr/bin/env bash
# Installs the Debian packages Torvek needs to build, test, package and benchmark, if any is missing.
# With arguments, installs those packages instead (the asset generator passes its own; fuzzing needs
# "clang libclang-rt-14-dev" on Debian 12).
set -euo pipefail

packages=(
    cmake make g++ pkg-config
    libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
    libpugixml-dev libcurl4-openssl-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    python3
    dpkg-dev binutils desktop-file-utils appstream lintian man-db
)
[ $# -gt 0 ] && packages=("$@")

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    run=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    run=(sudo)
elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
    run=(sudo)  # sudo asks for the password
else
    echo "setup: these packages are missing: ${missing[*]}" >&2
    echo "setup: installing them needs root; run as root, or with sudo rights:" >&2
    echo "    sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# Another install may be running (several builds share a machine): wait for it rather than fail.
lock=(-o DPkg::Lock::Timeout=600)
"${run[@]}" apt-get "${lock[@]}" update
"${run[@]}" apt-get "${lock[@]}" install -y --no-install-recommends "${missing[@]}"
