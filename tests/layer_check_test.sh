#!/bin/sh
# The layer check on a planted tree: each kind of bad include fails it,
# naming the file and line; the same tree without it passes.
#   layer_check_test.sh LAYER_CHECK
set -u
check=$1
tree=$(mktemp -d) || exit 2
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/render" "$tree/frame" "$tree/content" "$tree/demo" "$tree/bench" "$tree/tests/support"
printf '#pragma once\n' >"$tree/demo/demo.h"
printf '#pragma once\n#include "render/scene.h"\n' >"$tree/frame/frame.h"
printf '#pragma once\n#include <cstdint>\n' >"$tree/render/scene.h"
printf '#pragma once\n' >"$tree/content/content.h"
printf '#pragma once\n' >"$tree/tests/support/fixture.h"
printf '#include "tests/support/fixture.h"\n' >"$tree/bench/bench.h"
sh "$check" "$tree" >/dev/null || { echo "a clean tree failed"; exit 1; }

# planted FILE LINE EXPECTED: the tree with LINE appended to FILE fails, with
# EXPECTED among the lines printed; without it the tree passes again.
planted() {
    cp "$tree/$1" "$tree/$1.clean"
    printf '%s\n' "$2" >>"$tree/$1"
    out=$(sh "$check" "$tree") && { echo "passed with $2 in $1"; exit 1; }
    printf '%s\n' "$out" | grep -qF "$3" || { echo "unexpected for $2 in $1: $out"; exit 1; }
    mv "$tree/$1.clean" "$tree/$1"
    sh "$check" "$tree" >/dev/null || { echo "the tree failed after $2 was taken out"; exit 1; }
}
planted render/scene.h '#include "demo/demo.h"' 'render/scene.h:3: includes "demo/demo.h" from a layer above'
planted render/scene.h '  #  include "demo/demo.h"' 'render/scene.h:3: includes "demo/demo.h" from a layer above'
planted render/scene.h '#include "elsewhere/thing.h"' 'render/scene.h:3: includes "elsewhere/thing.h" from a layer above'
planted frame/frame.h '#include "content/content.h"' 'frame/frame.h:3: includes "content/content.h" sideways'
planted bench/bench.h '#include "tests/render/other.h"' 'bench/bench.h:2: includes "tests/render/other.h" sideways'
echo "layer check test: passed"
