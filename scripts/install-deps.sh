#!/usr/bin/env bash
# Installs what the project needs to build and test, from Debian's packages. Safe to run again.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libncurses-dev libvterm-dev libpng-dev libsixel-dev libsixel-bin
  tmux clang libclang-rt-dev clang-format clang-tidy shellcheck mandoc bc logrotate
  dpkg-dev file man-db groff-base lintian systemd
  bindfs e2fsprogs
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi
