#include "schemes/ModelDesignation.h"

#include <cmath>

#include "forms/text.h"

namespace aridex::designation {

std::string heatingLetters(Family family, int electric, int steam) {
  const bool pub = family == Family::Public;
  if (electric == 1 && steam == 0) return pub ? "D" : "E";
  if (electric == 0 && steam == 1) return pub ? "Z" : "S";
  if (electric == 1 && steam == 1) return pub ? "D/Z" : "ES";
  return {};
}

std::string capacityText(std::string_view airflow) {
  const double hundreds = forms::val(airflow) / 100;
  const bool fraction = forms::val(forms::rightChars(airflow, 2)) > 0;
  return forms::format(hundreds, fraction ? "0.0" : "0");
}

std::string airflowSizeCode(std::string_view airflow) {
  const double v = forms::val(airflow);
  if (v < 3500) return "01";
  if (v < 5500) return "02";
  if (v < 9000) return "03";
  if (v < 18000) return "04";
  if (v < 25000) return "05";
  return "06";
}

std::string wholeNumberText(std::string_view airflow) {
  return std::to_string(forms::roundHalfEven(forms::val(airflow)));
}

std::string hundredsText(std::string_view airflow) { return forms::format(forms::val(airflow) / 100, "0"); }

std::string rearWheelCode(Family family, double depth) {
  if (family == Family::Public) {
    if (depth == 200) return "H";
    if (depth == 300) return "H1";
    if (depth == 400) return "H2";
    return {};
  }
  if (depth == 200 || depth == 300) return "AA";
  if (depth == 400) return "AB";
  return {};
}

std::optional<Outputs> build(Family family, int schemeType, const Inputs& in) {
  const std::string heat = heatingLetters(family, in.electric, in.steam);
  const bool pub = family == Family::Public;
  Outputs out;
  switch (schemeType) {
    case 1:
      out.title = pub ? "DRV" + capacityText(in.unitOutdoor) + "-" + wholeNumberText(in.unitWheelOutlet) + heat + "-" +
                            hundredsText(in.unitSupply) + "PLUS"
                      : "ZRA-" + capacityText(in.unitSupply) + heat + "/" + airflowSizeCode(in.unitWheelOutlet) + "A";
      return out;
    case 2: {
      const double depth = in.selectedRow >= 1 && in.selectedRow <= 5 ? in.rearWheelDepth : 0;
      const std::string count =
          in.selectedRow >= 1 && in.selectedRow <= 5 ? std::to_string(forms::roundHalfEven(in.unitCount)) : "0";
      const std::string code =
          pub ? "DRV" + capacityText(in.ldpOutdoor) + "-" + wholeNumberText(in.ldpSupply) + heat + "-" +
                    rearWheelCode(family, depth)
              : "ZRB-" + capacityText(in.ldpSupply) + heat + "/" + airflowSizeCode(in.ldpFrontWheelOutlet) +
                    airflowSizeCode(in.ldpMidCoilOutlet) + rearWheelCode(family, depth);
      out.code = code;
      out.title = code + (pub ? "*" : "") + count + "台";
      return out;
    }
    case 3:
      out.title = (pub ? "AHV-" : "ZRC-") + in.ahuSupply;
      return out;
    default:
      return std::nullopt;
  }
}

}  // namespace aridex::designation
