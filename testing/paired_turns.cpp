/*
 * Keeps each step's times in round order, so that two steps' entries at one index come from the
 * same round and can be divided pairwise.
 */
#include "testing/paired_turns.h"

#include <algorithm>
#include <chrono>
#include <iterator>

namespace tilborn_testing {

PairedTurns::PairedTurns(std::vector<std::function<void()>> steps)
    : steps_(std::move(steps)), seconds_(steps_.size()) {}

void PairedTurns::RunRound() {
  for (size_t i = 0; i < steps_.size(); ++i) {
    // With three steps, the first round runs 0, 1, 2 and the second 1, 2, 0.
    const size_t step = (turn_ + i) % steps_.size();
    const auto start = std::chrono::steady_clock::now();
    steps_[step]();
    seconds_[step].push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  ++turn_;
}

double PairedTurns::MedianRatio(size_t step, size_t base) const {
  return Quantile(step, base, 0.5);
}

double PairedTurns::Spread(size_t step, size_t base) const {
  return Quantile(step, base, 0.75) - Quantile(step, base, 0.25);
}

double PairedTurns::Quantile(size_t step, size_t base, double share) const {
  std::vector<double> ratios;
  ratios.reserve(seconds_[step].size());
  for (size_t round = 0; round < seconds_[step].size(); ++round) {
    ratios.push_back(seconds_[step][round] / seconds_[base][round]);
  }
  // Without rounds, size() - 1 below would wrap around.
  if (ratios.empty()) return 0.0;
  // The position is truncated, not interpolated: for four ratios the median's 1.5 becomes 1, the
  // second smallest.
  const auto at =
      ratios.begin() + static_cast<std::ptrdiff_t>(share * static_cast<double>(ratios.size() - 1));
  std::nth_element(ratios.begin(), at, ratios.end());
  return *at;
}

}  // namespace tilborn_testing
