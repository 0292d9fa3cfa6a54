/*
 * Makes slots for a shuffled output file by drawing a step coprime with n and then a start slot.
 */
#include "engine/safefile/random_order.h"

namespace zev {

int64_t GreatestCommonDivisor(int64_t a, int64_t b) {
  while (b != 0) {
    const int64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

RandomOrder DrawRandomOrder(int32_t n, const SeedSource& seeds, Random15& random) {
  RandomOrder order;
  order.step = 2;
  if (n >= 10) {
    random.Seed(seeds.Next());
    // For n = 12 a draw of 10 gives step 4, which the loop below raises to 5.
    order.step = random.Next() % (n / 2);
    if (order.step < 2) order.step = 2;
  }
  while (GreatestCommonDivisor(n, order.step) != 1) ++order.step;
  // The outer mod n matters when the step exceeds n: for n = 2 the step is 3, and a remainder of 2
  // would be no slot.
  order.first = (random.Next() % order.step) % n;
  return order;
}

}  // namespace zev
