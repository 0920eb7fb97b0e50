# The parallelism of a build that a test makes of its own. Sourced, not run.
#
# CROMADIVINATA_JOBS is the one setting of every script and nested build
# (default: every core). Under CTest a test that builds is counted as
# CROMADIVINATA_TEST_PROCESSORS of ctest's -j slots (its PROCESSORS property,
# set with that variable in tests/CMakeLists.txt), and its build takes no more
# than those: ctest -j N with such a test running stays N jobs, not N times
# the build's.

# Prints the number of jobs for the test's own build.
nested_build_jobs() {
  local jobs=${CROMADIVINATA_JOBS:-$(nproc)}
  local most=${CROMADIVINATA_TEST_PROCESSORS:-$jobs}
  echo $((jobs < most ? jobs : most))
}
