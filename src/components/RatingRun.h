#pragma once
// What the rating windows of the coil workbook share: the humidity kind of
// an inlet air box, and the guard of a rating that yields to the message
// loop (a second "计算" and a close meanwhile are refused).

#include <optional>
#include <string_view>

#include "forms/forms.h"
#include "psychro/AirState.h"

namespace aridex {

// HumidityInputKind: "相对湿度%", "含湿量g/kg" or "湿球温度℃" (exact text),
// the property that goes with the dry bulb; none for any other text.
std::optional<AirProperty> humidityInputKind(std::string_view kind);

// Set while a rating runs; the flag clears however the rating ends.
class RunGuard {
 public:
  explicit RunGuard(bool& running) : running_(running) { running_ = true; }
  ~RunGuard() { running_ = false; }
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;

 private:
  bool& running_;
};

// The start of "计算" and the query-unload of a rating window: while a run
// is under way, "正在计算，请稍候" and true (the caller refuses, or cancels
// the close).
bool refuseWhileRunning(forms::Program& p, bool running);

}  // namespace aridex
