#!/usr/bin/env bash
# scripts/built-since in a tree of the test's own: a stamp newer than everything the build reads is
# up to date; a source edited, added or removed, a build setting or the package database changed
# after it is not; the build folder's own outputs and git's folder do not count.
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree two minutes old with a stamp one minute old.
fresh() {
    rm -rf "$work/root"
    mkdir -p "$work/root/scripts" "$work/root/src/core" "$work/root/build/release/obj" "$work/root/.git"
    cp "$script" "$work/root/scripts/built-since"
    echo "int a;" >"$work/root/src/core/a.cpp"
    echo "int b;" >"$work/root/src/core/b.cpp"
    touch "$work/root/build/release/CMakeCache.txt" "$work/root/build/release/build.ninja" \
        "$work/root/build/release/obj/a.o" "$work/root/.git/index" "$work/packages"
    find "$work/root" "$work/packages" -exec touch -d '-2 min' {} +
    touch -d '-1 min' "$work/root/build/release/.run-built"
}

check() { # check NAME EXPECTED(up-to-date|stale) CHANGE...
    local name=$1 expected=$2 got
    shift 2
    fresh
    (cd "$work/root" && eval "$*")
    if POMWICK_PACKAGE_DATABASE="$work/packages" "$work/root/scripts/built-since" "$work/root/build/release/.run-built"; then
        got=up-to-date
    else
        got=stale
    fi
    if [[ "$got" != "$expected" ]]; then
        echo "FAILED: $name: $got, expected $expected"
        failures=$((failures + 1))
    fi
}

check "nothing changed" up-to-date true
check "no stamp yet" stale rm build/release/.run-built
check "a source edited" stale 'echo "int c;" >>src/core/a.cpp'
check "a source added" stale 'echo "int d;" >src/core/d.cpp; touch -d "-2 min" src/core/d.cpp'
check "a source removed" stale rm src/core/b.cpp
check "a folder added" stale 'mkdir src/more; touch -d "-2 min" src/more'
check "the build settings changed" stale touch build/release/CMakeCache.txt
check "the build graph regenerated" stale touch build/release/build.ninja
check "a package installed" stale touch "$work/packages"
check "an object file rebuilt" up-to-date touch build/release/obj/a.o
check "git's index changed" up-to-date touch .git/index
((failures == 0)) || exit 1
echo "scripts/built-since told every change apart."
