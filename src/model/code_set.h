// CodeSet: a set of codes 0..255. Service codes and resource codes are kept
// in separate sets.
#ifndef ZUV_MODEL_CODE_SET_H_
#define ZUV_MODEL_CODE_SET_H_

#include <bitset>
#include <cstdint>

namespace zuv {

class CodeSet {
 public:
  CodeSet() = default;  // empty

  void MakeEmpty() { bits_.reset(); }
  void Include(std::uint8_t code) { bits_.set(code); }
  bool Contains(std::uint8_t code) const { return bits_.test(code); }
  bool IsEmpty() const { return bits_.none(); }

  friend bool operator==(const CodeSet&, const CodeSet&) = default;

 private:
  std::bitset<256> bits_;
};

}  // namespace zuv

#endif  // ZUV_MODEL_CODE_SET_H_
