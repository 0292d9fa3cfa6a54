# Installs the Debian packages the build needs when any is missing.
# Sourced by run.sh, test.sh and bench/run.sh; uses sudo when not root.

ZEV_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  googletest libgtest-dev
  qt6-base-dev qt6-charts-dev
  libreadstat-dev
)

zev_install_packages() {
  local missing=()
  local pkg
  for pkg in "${ZEV_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
}

zev_jobs() {
  nproc 2>/dev/null || echo 4
}
