/*
 * Turns a replication number into a seed by a keyed permutation of 16-bit values, so no seed
 * repeats within 65536 replications. The constructor derives the keys and the offset once;
 * afterwards the object is only read.
 */
#include "lab/experiment/replication_seeds.h"

namespace zuv::lab {
namespace {

constexpr std::uint64_t kGolden = 0x9e3779b97f4a7c15ull;

std::uint64_t Finalise(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

}  // namespace

ReplicationSeeds::ReplicationSeeds(std::uint16_t base) {
  std::uint64_t state = base;
  for (std::uint64_t& key : keys_) {
    state += kGolden;
    key = Finalise(state);
  }
  offset_ = static_cast<std::uint16_t>(Permute(0) ^ base);
}

std::uint16_t ReplicationSeeds::Permute(std::uint16_t value) const {
  unsigned left = value >> 8;
  unsigned right = value & 0xffu;
  for (std::uint64_t key : keys_) {
    unsigned mixed = static_cast<unsigned>(Finalise(key + right) >> 56);
    unsigned next = left ^ mixed;
    // The old right half survives as the new left, so each round can be undone whatever `mixed`
    // is.
    left = right;
    right = next;
  }
  return static_cast<std::uint16_t>(left << 8 | right);
}

std::uint16_t ReplicationSeeds::operator()(std::size_t replication) const {
  return static_cast<std::uint16_t>(Permute(static_cast<std::uint16_t>(replication)) ^ offset_);
}

}  // namespace zuv::lab
