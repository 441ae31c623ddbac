#pragma once

#include <chrono>
#include <functional>

// How long a test waits for something that should come before it takes it
// as never coming. Not a speed target (those are the benchmarks'): only so
// that a run where it never comes fails instead of waiting for ever, far
// beyond what the busiest machine takes.
inline constexpr std::chrono::minutes kHangGuard{10};

// Runs the event loop until the condition holds or the hang guard is out;
// false when it ran out first.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = kHangGuard);
