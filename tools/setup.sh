#!/usr/bin/env bash
# Installs the Debian packages Korva needs that are missing (zlib1g-dev because libxlsxwriter links
# zlib; libboost-dev for the t distribution of the intervals; unzip and poppler-utils let tests
# open the .odt documents and read the PDFs' texts; nodejs and npm run ODK's form engine for the test
# of the field form), generates the Brazilian Portuguese locale, installs that engine's modules
# from their lock file (tests/xforms), then configures and builds Korva in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake make g++ pkg-config clang-format qt6-base-dev qt6-charts-dev libqt6opengl6-dev libqt6sql6-sqlite
          libsqlite3-dev libxlsxwriter-dev zlib1g-dev qt6-translations-l10n fonts-liberation fonts-dejavu-core
          xvfb xauth unzip poppler-utils locales libboost-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Debian's Node and npm, unless a Node with its npm is there already (from another source, whose
# package would clash with Debian's npm).
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The users' locale: the program and its tests run under Brazilian Portuguese (decimal comma).
if ! locale -a 2>/dev/null | grep -qix 'pt_BR.utf8'; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo sed -i 's/^# *\(pt_BR.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -qx 'pt_BR.UTF-8 UTF-8' /etc/locale.gen || echo 'pt_BR.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
fi

# ODK's form engine and jsdom, exactly as the lock file pins them, for the field form's test.
# Installed again only when the lock file changed since the last install.
if [ ! -f tests/xforms/node_modules/.package-lock.json ] ||
    [ tests/xforms/package-lock.json -nt tests/xforms/node_modules/.package-lock.json ]; then
    (cd tests/xforms && npm ci --no-audit --no-fund)
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
