#pragma once

// How long a window test waits for the state or signal it needs before it
// calls the wait a hang. It bounds a hang, it guesses nothing about speed: on
// a loaded machine the worker thread and the drawing threads may take many
// times their usual time, and a test must still pass.
namespace kerovane::test {

inline constexpr int kHangGuardMs = 120000;

}  // namespace kerovane::test

// Waits until `expr` holds, processing events meanwhile.
#define KEROVANE_WAIT_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, ::kerovane::test::kHangGuardMs)
#define KEROVANE_WAIT_COMPARE(actual, expected)                                                                        \
    QTRY_COMPARE_WITH_TIMEOUT(actual, expected, ::kerovane::test::kHangGuardMs)
