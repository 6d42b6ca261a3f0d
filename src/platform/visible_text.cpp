/*
 * Escapes control bytes one at a time through a small caller-owned buffer, which gets no
 * terminating null, so the returned length must be used.
 */
#include "platform/visible_text.h"

namespace zuv {

std::size_t VisibleByte(char c, char out[4]) noexcept {
  auto byte = static_cast<unsigned char>(c);
  // Bytes from 0x80 up pass unchanged, which keeps UTF-8 sequences whole.
  if (byte >= 0x20 && byte != 0x7f) {
    out[0] = c;
    return 1;
  }
  out[0] = '\\';
  if (c == '\t' || c == '\n' || c == '\r') {
    out[1] = c == '\t' ? 't' : c == '\n' ? 'n' : 'r';
    return 2;
  }
  out[1] = 'x';
  out[2] = "0123456789abcdef"[byte >> 4];
  out[3] = "0123456789abcdef"[byte & 15];
  return 4;
}

std::string Visible(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char escape[4];
  for (char c : text) out.append(escape, VisibleByte(c, escape));
  return out;
}

}  // namespace zuv
