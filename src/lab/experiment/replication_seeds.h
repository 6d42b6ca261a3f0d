// The seeds of a sweep's replications. Replication i takes the seed
// P_S(i), where P_S is a fixed bijection of 0..65535 keyed by the sweep's
// base seed S:
// - the round keys k0..k3 are the first four outputs of splitmix64 started
//   from the state S;
// - i is split into its high byte L and its low byte R, and four Feistel
//   rounds (L, R) := (R, L xor F(R, k_r)) are applied, F(x, k) being the
//   high byte of the splitmix64 finaliser of k + x; the result is L * 256 + R;
// - that result is xored with the constant that makes P_S(0) = S, so that a
//   sweep's first replication runs with its base seed.
// The generator's neighbouring seeds give shifted copies of one run, so
// consecutive seeds are no sample; these seeds are a sample without
// replacement from the 65536, and two base seeds give unrelated samples.
#ifndef ZUV_LAB_REPLICATION_SEEDS_H_
#define ZUV_LAB_REPLICATION_SEEDS_H_

#include <array>
#include <cstddef>
#include <cstdint>

namespace zuv::lab {

inline constexpr std::size_t kSeedCount = 65536;

class ReplicationSeeds {
 public:
  explicit ReplicationSeeds(std::uint16_t base);

  // The seed of replication `replication` (below kSeedCount).
  std::uint16_t operator()(std::size_t replication) const;

 private:
  std::uint16_t Permute(std::uint16_t value) const;

  std::array<std::uint64_t, 4> keys_{};
  std::uint16_t offset_ = 0;
};

}  // namespace zuv::lab

#endif  // ZUV_LAB_REPLICATION_SEEDS_H_
