#pragma once
// The texts the resident and its panel show people.

namespace kelix {

inline constexpr const char* kAlreadyPresent = "KELIX is already present.";
inline constexpr const char* kNotRunning = "KELIX is not running.";
inline constexpr const char* kAlignPrinter = "Please align printer to start of form.";
inline constexpr const char* kCaptureNotOn = "Print capture not currently on...";
inline constexpr const char* kCannotUninstall = "Cannot uninstall ...";

}  // namespace kelix
