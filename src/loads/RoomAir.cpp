#include "loads/RoomAir.h"

#include "psychro/AirState.h"

namespace aridex::loads {

AirTexts roomAir(forms::Program& p, SecondProperty second, std::string_view dryBulb, std::string_view value) {
  AirTexts out;
  out.label = computeAirState(p, static_cast<AirProperty>(second), dryBulb, value);
  return out;
}

}  // namespace aridex::loads
