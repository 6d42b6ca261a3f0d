/*
 * Derives a stream's generator state and selector from the run's seed.
 */
#include "engine/customer_stream.h"

namespace zuv {

namespace {
constexpr std::uint64_t kGolden = 0x9e3779b97f4a7c15ull;
}  // namespace

CustomerStream::CustomerStream(std::uint64_t seed, std::size_t place,
                               Purpose purpose) {
  // Doubling leaves the lowest bit for the purpose: place 3 gives 6 for arrivals, 7 for work.
  std::uint64_t key = Mix64(Mix64(seed) ^ (2 * std::uint64_t{place} +
                                           static_cast<std::uint64_t>(purpose)));
  generator_.seed(Mix64(key + kGolden), Mix64(key + 2 * kGolden));
}

}  // namespace zuv
