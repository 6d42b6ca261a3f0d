// CustomerStream: the chance of one service's customers when arrivals are a
// Poisson process or work sizes vary. Each service has streams of its own,
// so that its customers depend only on the run's seed, its place in the
// scenario and its own settings.
//
// The generator is PCG32 (M. E. O'Neill's permuted congruential generator,
// pcg_random.hpp from the Debian package libpcg-cpp-dev), which takes a
// 64-bit state and a 64-bit stream selector. Both come from the run's seed,
// the service's place and the stream's purpose through SplitMix64's
// finalizer (a bijection of 64-bit words that scatters neighbouring inputs):
//   key    = Mix(Mix(seed) xor (2 x place + purpose))
//   state  = Mix(key + 0x9e3779b97f4a7c15)
//   stream = Mix(key + 2 x 0x9e3779b97f4a7c15)
// so that neighbouring seeds or places give unrelated sequences.
#ifndef ZUV_ENGINE_CUSTOMER_STREAM_H_
#define ZUV_ENGINE_CUSTOMER_STREAM_H_

#include <cmath>
#include <cstddef>
#include <cstdint>

#include <pcg_random.hpp>

namespace zuv {

// SplitMix64's output function.
constexpr std::uint64_t Mix64(std::uint64_t x) {
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

class CustomerStream {
 public:
  // What a service draws from the stream.
  enum class Purpose : std::uint8_t {
    kArrivals = 0,  // gaps and quantities
    kWork = 1,      // work sizes
  };

  CustomerStream() = default;
  CustomerStream(std::uint64_t seed, std::size_t place, Purpose purpose);

  // Uniform in [0, 1) with 53 random bits: k / 2^53 for a whole k, whose
  // upper 27 bits are those of one output and lower 26 those of the next.
  double Uniform() {
    std::uint32_t high = generator_() >> 5;
    std::uint32_t low = generator_() >> 6;
    return (static_cast<double>(high) * 67108864.0 + static_cast<double>(low)) /
           9007199254740992.0;
  }

  // Exponential with mean 1: -ln(1 - U), so 0 is possible and every value
  // is finite (at most 53 ln 2).
  double Exponential() { return -std::log1p(-Uniform()); }

 private:
  pcg32 generator_;
};

}  // namespace zuv

#endif  // ZUV_ENGINE_CUSTOMER_STREAM_H_
