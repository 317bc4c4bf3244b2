#!/usr/bin/env bash
# Installs the Debian packages Dustline needs, only those missing. Quiet when all are present.
set -euo pipefail
PKGS=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev librecast-dev
      libsdl2-dev libimgui-dev libstb-dev nlohmann-json3-dev libgl-dev libgl1-mesa-dri
      xvfb xauth fonts-dejavu-core)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Dustline needs these packages; run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq >/dev/null
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
