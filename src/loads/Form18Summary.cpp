// The load summary of the building load window: the totals every page's
// confirmation refreshes (kilowatts, the hour of the maximum, supply and
// return air, the return-air moisture) and the winter moisture total.

#include <functional>

#include "loads/BuildingLoadTables.h"
#include "loads/Form18.h"
#include "workbooks/Form8.h"
#include "workbooks/LoadWorkbook.h"

namespace aridex {

using forms::formatText;
using forms::val;

void Form18::wireSummary() {
  for (forms::TextBox* b : {&Text127, &Text128, &Text129, &Text130}) b->onChange = [this] { winterMoistureRule(); };
}

void Form18::SummaryRefresh(bool captionStep, bool wholeReturn, const std::function<void()>& winterPart) {
  workbooks::CalculationWorkbook& wb = program().form<Form8>().OLE2.object();
  workbooks::Sheet s = wb.sheet(workbooks::loadsheet::WindowDoor);
  auto v = [](const forms::TextBox& b) { return val(b.text()); };
  Text68.setText(forms::fullText((v(Text61) + v(Text63) + v(Text66) + v(Text67)) / 1000));
  Text68.setText(formatText(Text68.text(), "0.0"));
  Text69.setText(s.range("AX83").text());
  Text70.setText(forms::fullText((v(Text78) + v(Text64) + v(Text82) - v(Text66)) / 1000));
  Text70.setText(formatText(Text70.text(), "0.0"));
  if (captionStep) Frame7.setCaption(Text69.text() + "时总负荷");
  if (winterPart) winterPart();
  Text137[0].setText(forms::fullText(v(Text125) * v(Text113)));
  Text137[1].setText(forms::fullText(v(Text61) + v(Text63) + v(Text66)));
  // Supply air at 13 °C removes nothing from a room at 13 °C or below.
  const double t = v(Text5);
  Text137[2].setText(t > 13 ? forms::fullText(v(Text137[1]) * 3.6 / 1.001 / 1.2 / (t - 13)) : "0");
  const double supply = v(Text137[2]) >= v(Text137[0]) ? v(Text137[2]) : v(Text137[0]);
  const double back = supply - v(Text51);
  Text137[3].setText(back < 0 ? "0" : forms::fullText(back));
  const double d = v(Text137[6]);
  const double f = buildingload::returnLeakage().at(d);
  Text137[5].setText(forms::fullText((v(Text137[4]) - d) * 1.2 * f * v(Text137[3])));
  Text137[5].setText(formatText(Text137[5].text(), wholeReturn ? "0" : "0.0"));
  Text81.setText(forms::fullText(v(Text79) + v(Text65) + v(Text80) + v(Text83) + v(Text137[5])));
  wb.close();
}

void Form18::winterMoistureRule() {
  auto v = [](const forms::TextBox& b) { return val(b.text()); };
  Text133.setText(forms::fullText(v(Text127) + v(Text128) + v(Text129) + v(Text130)));
  Text133.setText(formatText(Text133.text(), "0"));
}

}  // namespace aridex
