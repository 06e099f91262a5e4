#!/usr/bin/env bash
# Usage: bash scripts/install-deps.sh
# Installs what the project needs to build and test, from Debian's packages (as root). Safe to run
# again.
set -euo pipefail
source "$(dirname "$0")/lib/command_line.bash"
read_command_line 0 0 "$@"
packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libncurses-dev libvterm-dev libpng-dev libsixel-dev libsixel-bin
  tmux bash-completion clang libclang-rt-dev clang-format clang-tidy shellcheck mandoc bc logrotate
  dpkg-dev file man-db groff-base lintian systemd
  bindfs e2fsprogs
  nlohmann-json3-dev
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
