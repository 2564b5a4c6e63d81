#!/usr/bin/env bash
# scripts/run in a tree of the test's own, whose build stands in for ninja (it counts its builds, in
# a file outside the tree, and makes a small application): the first start builds; a start with
# nothing changed does not; a source changed, or the application removed, builds again; a failed
# build leaves no mark behind, so the next start builds again.
set -euo pipefail
source_root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root/scripts" "$root/src"
cp "$source_root/scripts/run" "$source_root/scripts/built-since" "$root/scripts/"
printf '#!/usr/bin/env bash\nexit 0\n' >"$root/scripts/setup"
cat >"$root/scripts/build" <<'BUILD'
#!/usr/bin/env bash
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ -f "$root/../fail" ]] && exit 1
mkdir -p "$root/build/release"
echo x >>"$root/../builds"
touch -a "$root/build/release/CMakeCache.txt" "$root/build/release/build.ninja"
printf '#!/usr/bin/env bash\necho started\n' >"$root/build/release/app"
chmod +x "$root/build/release/app"
echo "$root/build/release/app" >"$root/build/release/standalone-path.txt"
BUILD
chmod +x "$root/scripts/"*
echo "int a;" >"$root/src/a.cpp"
touch "$work/packages"
find "$root" "$work/packages" -exec touch -d '-1 min' {} +
export POMWICK_PACKAGE_DATABASE=$work/packages
failures=0

start() { # start NAME BUILDS-EXPECTED STATUS-EXPECTED
    local status=0 out builds
    out=$("$root/scripts/run" 2>&1) || status=$?
    builds=$(wc -l <"$work/builds" 2>/dev/null || echo 0)
    if [[ "$builds" != "$2" || "$status" != "$3" || ( "$3" == 0 && "$out" != started ) ]]; then
        echo "FAILED: $1: $builds builds (expected $2), status $status (expected $3), said: $out"
        failures=$((failures + 1))
    fi
}

start "the first start" 1 0
# (The first build made the build settings and graph after its mark: the next start looks once more.)
start "the second start" 2 0
start "a start with nothing changed" 2 0
echo "int b;" >>"$root/src/a.cpp"
start "a start after a source changed" 3 0
start "the next start" 3 0
rm "$root/build/release/app"
start "a start with the application removed" 4 0
touch "$work/fail" "$root/src/a.cpp"
start "a start whose build fails" 4 1
rm "$work/fail"
start "the start after the failed build" 5 0
start "and the one after it" 5 0
[[ -z "$(find "$root/build/release" -name '.run-built.*')" ]] || { echo "FAILED: a mark was left behind"; failures=$((failures + 1)); }
((failures == 0)) || exit 1
echo "scripts/run built when something changed and only then."
