# Installs what the game's build, tests and tools need from Debian's archive, once: only the
# packages that are missing. Sourced by ./play, ./test and the scripts that need more (valgrind
# for bench-callgrind.sh). Works as root or, with sudo, as a user.

ORVAN_PACKAGES=(
    cmake ninja-build g++ pkg-config          # the build
    libsdl2-dev zlib1g-dev                    # window, keys and sound; PNG frames
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev                  # libFuzzer and its sanitizer runtime
    xfonts-100dpi                             # the bitmaps the game's font is made from
    xvfb xauth xdotool x11-utils libx11-dev   # real-window tests; xvfb-run needs xauth
)

# Installs those of the given packages that are missing: orvan_install PACKAGE...
orvan_install() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing from Debian's archive: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "These packages are missing and there is no sudo to install them: ${missing[*]}" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

orvan_setup() { orvan_install "${ORVAN_PACKAGES[@]}"; }

# Configures and builds one build folder: orvan_build DIR [--target NAME]... [cmake options...]
# Without a target it builds everything.
orvan_build() {
    local dir=$1
    shift
    local targets=()
    while [ "${1:-}" = --target ]; do
        targets+=(--target "$2")
        shift 2
    done
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" "${targets[@]}"
}
