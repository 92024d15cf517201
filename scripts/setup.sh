#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
set -euo pipefail

packages=(
    build-essential g++ clang libclang-rt-14-dev clang-format cmake ninja-build pkg-config git
    qt6-base-dev qt6-base-dev-tools libgl-dev
    qt6-translations-l10n  # Qt's own texts (file choosers, standard buttons, calendar) in Japanese
    libsqlite3-dev libpcre2-dev libboost-dev libssl-dev libarchive-dev libicu-dev
    libjemalloc-dev  # the programs' allocator
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    libc6 locales ca-certificates
    fonts-noto-cjk shared-mime-info desktop-file-utils xdg-utils libglib2.0-bin xvfb xauth
    pkexec
    openssl dovecot-pop3d
    zip gzip tar gcab jlha-utils  # the archivers that write the test archives (jlha-utils: LZH, in Java)
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
