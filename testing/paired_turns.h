#ifndef TESTING_PAIRED_TURNS_H_
#define TESTING_PAIRED_TURNS_H_

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace tilborn_testing {

// Times a measure and its yardsticks in turns, every step once per round, the order turning
// by one from one round to the next, so that a slow spell of a loaded machine (or of its
// disk) falls on all of them alike. Each round gives its own ratios; a benchmark reports the
// median of those and the width of their middle half.
class PairedTurns {
 public:
  explicit PairedTurns(std::vector<std::function<void()>> steps);

  // Runs every step once, timing each from its start to its return.
  void RunRound();

  // The median over the rounds of step `step`'s time over step `base`'s; 0 without rounds.
  double MedianRatio(size_t step, size_t base) const;
  // The width of the middle half of those ratios.
  double Spread(size_t step, size_t base) const;

 private:
  // The value below which `share` of the rounds' ratios lie.
  double Quantile(size_t step, size_t base, double share) const;

  std::vector<std::function<void()>> steps_;
  std::vector<std::vector<double>> seconds_;  // per step, one entry per round
  size_t turn_ = 0;
};

}  // namespace tilborn_testing

#endif  // TESTING_PAIRED_TURNS_H_
