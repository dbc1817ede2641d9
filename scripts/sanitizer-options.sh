# Sourced by the scripts that run the sanitizer build: what the sanitizers do on a finding.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
# No OpenGL: nothing here draws with it, and under Xvfb Qt would load Mesa's software driver and
# unload it again at exit, leaving blocks that only the unloaded driver pointed to (reported as
# leaks of an "<unknown module>").
export QT_XCB_GL_INTEGRATION=none
