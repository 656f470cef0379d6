#pragma once
// The texts of the numbered messages; message n is kMessages[n - 1].
#include "quorvel/ui/messages.h"

namespace qv {

extern const char* const kMessages[kMessageCount];

}  // namespace qv
