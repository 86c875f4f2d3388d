#include "loads/RoomAir.h"

#include "psychro/AirState.h"

namespace aridex::loads {

bool AirTexts::complete() const {
  for (const std::string& t : label)
    if (!forms::isNumeric(t)) return false;
  return true;
}

AirTexts roomAir(forms::Program& p, SecondProperty second, std::string_view dryBulb, std::string_view value) {
  AirTexts out;
  const AirStateTexts s = computeAirState(p, static_cast<AirProperty>(second), dryBulb, value);
  out.label = s;
  out.refused = s.refused;
  return out;
}

}  // namespace aridex::loads
