#pragma once
// The unit model designation of a scheme: the code built from the
// selection's airflows, the regeneration heating, the selected wheel and the
// edition, shown as the title of the scheme picture.

#include <optional>
#include <string>
#include <string_view>

namespace aridex::designation {

enum class Family { Public, Edition };

// The heating letters of the two regeneration heating boxes (1 ticked):
// electric only "D"/"E", steam only "Z"/"S", both "D/Z"/"ES", otherwise none.
std::string heatingLetters(Family family, int electric, int steam);
// The airflow text in hundreds of m³/h: one decimal when the last two
// characters of the text read above 0, otherwise a whole number.
std::string capacityText(std::string_view airflow);
// "01" below 3500 m³/h, "02" below 5500, "03" below 9000, "04" below 18000,
// "05" below 25000, otherwise "06".
std::string airflowSizeCode(std::string_view airflow);
// The airflow rounded to a whole number, an exact half to the even neighbour.
std::string wholeNumberText(std::string_view airflow);
// The airflow in hundreds, halves away from zero.
std::string hundredsText(std::string_view airflow);
// The rear wheel depth in mm: public 200 "H", 300 "H1", 400 "H2"; edition
// 200 and 300 "AA", 400 "AB"; any other depth none.
std::string rearWheelCode(Family family, double depth);

struct Inputs {
  int electric = 0, steam = 0;                      // the load window's Check6, Check7
  std::string unitOutdoor, unitWheelOutlet, unitSupply;  // combined unit: points A, E, H
  std::string ldpOutdoor, ldpFrontWheelOutlet, ldpMidCoilOutlet, ldpSupply;  // low-dew-point: points 1, 3, 6, 10
  int selectedRow = 0;                              // 1..5, 0 when no row is selected
  double rearWheelDepth = 0;                        // of the selected row
  double unitCount = 0;                             // of the selected row
  std::string ahuSupply;                            // air-handling unit: point E airflow caption
};

struct Outputs {
  std::optional<std::string> code;  // the code without the unit count (low-dew-point only)
  std::string title;                // the panel title
};

// The designation of a scheme type (1 combined unit, 2 low-dew-point
// system, 3 air-handling unit); nothing for another type.
std::optional<Outputs> build(Family family, int schemeType, const Inputs& in);

}  // namespace aridex::designation
