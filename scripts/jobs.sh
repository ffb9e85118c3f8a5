# Sourced by the build scripts: how many jobs to build and test with (TORVEK_JOBS overrides).
if [ -z "${TORVEK_JOBS:-}" ]; then
    TORVEK_JOBS=$(nproc 2>/dev/null || echo 2)
    [ "$TORVEK_JOBS" -gt 8 ] && TORVEK_JOBS=8
fi
