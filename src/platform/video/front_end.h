#pragma once
// What shows display memory to a person: the terminal front end, or nothing.
#include "platform/video/display.h"

namespace platform {

class DisplayFrontEnd {
 public:
  virtual ~DisplayFrontEnd() = default;
  // Brings the screen up to date with display memory.
  virtual void present(const Display& display) = 0;
  virtual void bell() = 0;
  // False for a terminal that cannot show colours: the program then treats
  // the adapter as monochrome.
  virtual bool colour() const = 0;
};

}  // namespace platform
