#!/bin/sh
# The layer check on a planted tree: an upward include fails it, naming the
# file and line; the same tree without it passes.
#   layer_check_test.sh LAYER_CHECK
set -u
check=$1
tree=$(mktemp -d) || exit 2
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/render" "$tree/frame" "$tree/demo"
printf '#pragma once\n' >"$tree/demo/demo.h"
printf '#pragma once\n#include "render/scene.h"\n' >"$tree/frame/frame.h"
printf '#pragma once\n#include <cstdint>\n' >"$tree/render/scene.h"
sh "$check" "$tree" >/dev/null || { echo "a clean tree failed"; exit 1; }
printf '#include "demo/demo.h"\n' >>"$tree/render/scene.h"
out=$(sh "$check" "$tree") && { echo "an upward include passed"; exit 1; }
printf '%s\n' "$out" | grep -q '^render/scene.h:3: includes "demo/demo.h"' || { echo "unexpected: $out"; exit 1; }
echo "layer check test: passed"
