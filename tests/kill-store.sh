#!/bin/sh
# Kills a session that saves its preferences over and over at random moments, many times, and
# checks that every next start opens a consistent earlier state. `make test` runs a handful of
# rounds; this runs as many as asked (default 300).
#   tests/kill-store.sh [ROUNDS] [BUILD_DIR]
set -e
rounds=${1:-300}
build=${2:-build/release}
CARDGAMES_KILL_ROUNDS=$rounds exec "$build/test_engine" --gtest_filter='*KilledAtRandomMoments*'
