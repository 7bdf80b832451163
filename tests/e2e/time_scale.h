// How long an end-to-end wait may take before the test gives up on it.
//
// A deadline is a bound for a loaded machine, not an expectation: every wait
// ends as soon as its condition holds, so a generous deadline costs time
// only when a test fails. FHK_TEST_TIME_SCALE (a number from 1 up; 1 when
// unset or unreadable) multiplies every deadline of both harnesses, for a
// machine slower still; scripts/test.sh and scripts/wine_run.sh pass it on.
#ifndef FHK_TESTS_E2E_TIME_SCALE_H_
#define FHK_TESTS_E2E_TIME_SCALE_H_

#include <chrono>

namespace fhk::e2e {

// FHK_TEST_TIME_SCALE as read once.
double TimeScale();

// `timeout` times the scale.
std::chrono::milliseconds Scaled(std::chrono::milliseconds timeout);

}  // namespace fhk::e2e

#endif  // FHK_TESTS_E2E_TIME_SCALE_H_
