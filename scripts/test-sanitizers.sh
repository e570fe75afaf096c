#!/usr/bin/env bash
# AddressSanitizer + UndefinedBehaviorSanitizer stage: builds every test executable (unit, host,
# render, fuzz) and korvex-render into build-asan/ (-O1 -g, ccache; no bench, no other tools)
# and runs the suite there. Any sanitizer report fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

BUILD_DIR="${KORVEX_ASAN_BUILD_DIR:-build-asan}"
JOBS="${KORVEX_JOBS:-$(nproc)}"

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_SANITIZE=ON \
        -DKORVEX_BUILD_BENCH=OFF
fi

# Only what the tests run: the test executables (which pull in the plug-in bundles they load)
# and the renderer the interrupt tests signal.
mapfile -t targets < <(ninja -C "$BUILD_DIR" -t targets all | sed -n 's/^\(korvex_tests_[a-z_]*\|korvex-render\): phony$/\1/p')
cmake --build "$BUILD_DIR" --parallel "$JOBS" --target "${targets[@]}"

# Leaks are checked at every test process's exit; the suppressions name only system libraries.
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"

# The install-layout check needs every install target (tools, Standalone): the Release stage runs it.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$JOBS" --label-exclude install "$@"
