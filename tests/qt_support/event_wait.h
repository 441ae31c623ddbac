#pragma once

#include <chrono>
#include <functional>

// Runs the event loop until the condition holds or the time is out; false
// when the time ran out first.
bool Eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(20));
