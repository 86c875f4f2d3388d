#pragma once
// What the traditional-method window keeps apart from its controls: the
// traditional load sheet (worksheet 1 of the room-moisture workbook on
// Form8.OLE4) as the window writes and reads it, the room-list lines, the
// defaults derived from the room moisture content, the state-row
// conversion and the project and scheme name check.

#include <array>
#include <string>
#include <string_view>

#include "forms/forms.h"
#include "workbooks/CalculationWorkbook.h"

namespace aridex::traditional {

// ---- room list ----
extern const char* const kListHeader;
// The nine results of a room or of the totals row as the list shows them:
// volume, persons' moisture, infiltration, diffusion, return air, door
// openings, room moisture, room cooling, room heat.
using ResultTexts = std::array<std::string, 9>;
// "房间n" and the volume in 12 characters, the persons' moisture in 10, the
// other seven in 13 each (right-aligned; an overlong text gets no blank).
std::string roomLine(int room, const ResultTexts& r);
// The same from "合 计" and the totals.
std::string totalsLine(const ResultTexts& totals);

// ---- derived defaults from the room moisture content d (g/kg) ----
// Relative humidity of the air-shower room.
std::string showerHumidityDefault(double d);
struct SurroundingDefault {
  const char* summerDryBulb;
  const char* summerHumidity;
  const char* winterDryBulb;
  const char* winterHumidity;
};
SurroundingDefault surroundingDefault(double d);

// ---- state rows ----
enum class Humidity { Relative, DewPoint };
struct StateRow {
  double moistureContent = 0;  // g/kg
  double enthalpy = 0;         // kJ/kg
  double vapourPressure = 0;   // Pa
};
// The state of dry bulb and humidity (texts passed as they stand) through
// the moist-air calculator. False when the calculator gives no number (it
// has then shown its own message); nothing of its inputs stays behind.
bool convertStateRow(forms::Program& p, Humidity kind, std::string_view dryBulb, std::string_view humidity,
                     StateRow& out);

// ---- the traditional load sheet ----
// The 36 input cells of a room row in the order they are written: B C D E F
// G H I J K N O Q R S T U AD AE AF AG AH AI AJ AK AL AM AN AO AP AQ AR AS AT
// CP CQ.
using RoomInputs = std::array<std::string, 36>;
// The ten summary boxes Text55 to Text64: CG3, J13, CF13, P13, BO13, BQ13,
// BS13, BT13, Q13, O13.
using SummaryTexts = std::array<std::string, 10>;

class TraditionalSheet {
 public:
  static constexpr int kSheet = 1;
  static constexpr int kTotalsRow = 13;
  static constexpr int kFirstRoomRow = 3;
  static constexpr int kLastRoomRow = 12;
  explicit TraditionalSheet(forms::Program& p);

  void writeRoom(int row, const RoomInputs& in);
  // CF AX BG BN BI BB BR BU BV of the row, formatted as the list shows them.
  ResultTexts results(int row);
  SummaryTexts summary();
  // Length, width, height, door area, persons, exhaust, other moisture,
  // equipment, lighting, other cooling and other heat set to 0: the row
  // adds nothing to the totals; its other inputs stay.
  void emptyRoom(int row);
  workbooks::CellValue value(int row, int col);
  void close();

 private:
  workbooks::CalculationWorkbook& wb_;
};

// A cell value as a box shows it: a number in the pattern, a text as it is,
// an error value as its spelling, an empty cell as 0.
std::string cellText(const workbooks::CellValue& v, std::string_view pattern);

// ---- project and scheme name check ----
// The rule of the load windows applied to the traditional window's project
// name, scheme name and error flag ("0" passed, "1" refused, with the
// message, the red name box and the focus in it).
void checkSchemeNames(forms::Program& p, forms::TextBox& project, forms::TextBox& scheme, forms::TextBox& flag);

}  // namespace aridex::traditional
