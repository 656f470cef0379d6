#pragma once
// Finds the control sequences "ESC [ body final" in a byte stream that may
// split them anywhere. Bytes outside them, and sequences the owner does not
// take, are handed on unchanged.
#include <string>
#include <string_view>

namespace kelix::host {

class CsiScanner {
 public:
  // Calls `plain(bytes)` for bytes outside any sequence (and for a sequence
  // that was not taken) and `sequence(body, final)`, which returns whether it
  // took the sequence, for each complete one.
  template <typename Plain, typename Sequence>
  void feed(std::string_view bytes, Plain&& plain, Sequence&& sequence) {
    // Start of the current run of plain bytes; past the end while a sequence
    // begun in an earlier call is still open.
    std::size_t run = pending_.empty() ? 0 : bytes.size() + 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char ch = bytes[i];
      if (pending_.empty()) {
        if (ch != '\x1b') continue;
        if (run < i) plain(bytes.substr(run, i - run));
        pending_.push_back(ch);
        continue;
      }
      pending_.push_back(ch);
      if (pending_.size() == 2) {
        if (ch == '[') continue;
        if (ch == '\x1b') {  // ESC ESC: the first stands alone
          pending_.pop_back();
          plain(pending_);
          pending_.assign(1, '\x1b');
          continue;
        }
        plain(pending_);
        pending_.clear();
        run = i + 1;
        continue;
      }
      const auto u = static_cast<unsigned char>(ch);
      if (u >= 0x40 && u <= 0x7E) {
        const std::string_view body(pending_.data() + 2, pending_.size() - 3);
        if (!sequence(body, ch)) plain(pending_);
        pending_.clear();
        run = i + 1;
      } else if (u < 0x20 || u > 0x7E || pending_.size() > kMaxSequence) {
        plain(pending_);
        pending_.clear();
        run = i + 1;
      }
    }
    if (pending_.empty() && run < bytes.size()) plain(bytes.substr(run));
  }
  // Hands on an unfinished sequence as plain bytes.
  template <typename Plain>
  void flush(Plain&& plain) {
    if (!pending_.empty()) plain(pending_);
    pending_.clear();
  }
  bool holding() const { return !pending_.empty(); }

 private:
  static constexpr std::size_t kMaxSequence = 64;
  std::string pending_;
};

}  // namespace kelix::host
