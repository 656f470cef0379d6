#pragma once
// Keeps the cursor discipline of the toolkit: a routine that hides or
// reshapes the cursor restores, when it returns, exactly the shape it found
// and the shape its caller had remembered, so such routines nest freely.
#include "platform/video/display.h"

namespace qv {

struct Quorvel;

class CursorGuard {
 public:
  explicit CursorGuard(Quorvel& q);
  ~CursorGuard();
  CursorGuard(const CursorGuard&) = delete;
  CursorGuard& operator=(const CursorGuard&) = delete;

 private:
  Quorvel& q_;
  platform::CursorShape found_;
  platform::CursorShape remembered_;
};

}  // namespace qv
