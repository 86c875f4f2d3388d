// The building load window's layout: data/layouts/Form18.txt places every
// control of the pages and the summary with its caption and design text,
// and loads the captions (Label7). The code adds what comes from tables and
// files at run time: the tab pictures, the lists of the room tables with
// their first choice, the single-glazing glass types and the list headers.

#include <string>

#include "forms/layout.h"
#include "kit/ShellPictures.h"
#include "loads/BuildingLoadTables.h"
#include "loads/Form18.h"
#include "loads/Form18Helpers.h"
#include "workbooks/RoomTables.h"

namespace aridex {

const char* const Form18::kEnvelopeHeader =
    "序号  围护形式  面积m2  蒸汽渗透阻  传热系数  冷负荷最大时间  冷负荷w  热负荷w  湿负荷g/h  朝向";

const char* const Form18::kWindowHeader =
    "序号 类型 窗户结构 面积㎡ 数量 最大时间 传热冷负荷w 日射冷负荷w 总冷负荷w 热负荷w 湿负荷g/h 朝向";

const char* const Form18::kDoorHeader = "序号 性质  门形式  门结构 冷负荷w 热负荷w 湿负荷g/h ";

void Form18::layout() {
  // The summary's return-air moisture box is the one item of Text137 in
  // the summary frame; the others are scratch boxes of the window.
  Text137[5].setContainer(&Frame7);
  forms::applyLayout(*this, {}, {forms::loadable(Label7)});  // data/layouts/Form18.txt

  forms::Image* tabs[5] = {&Image3, &Image1, &Image4, &Image5, &Image6};
  for (int i = 0; i < 5; ++i)
    tabs[i]->setPicture(shellPicture(program(), "form18-tab" + std::to_string(i + 1) + ".png"));
  Image2.setPicture(shellPicture(program(), "form18-marker.png"));

  for (const workbooks::CleanClass& c : workbooks::cleanClassTable()) Combo18.addItem(c.name);
  Combo18.setText("一百万级");
  fillCombo(Combo5, {kSingleGlass[0], kSingleGlass[1]});
  Combo5.setText("透明普通玻璃");
  for (const std::string& a : workbooks::activityLevels()) Combo7.addItem(a);
  Combo7.setText("轻度活动(商店行走轻度劳动)");
  for (const buildingload::Workplace& w : buildingload::workplaces()) Combo8.addItem(w.name);
  Combo8.setText("洁净车间");
  for (forms::ComboBox* slot : {&Combo10, &Combo11, &Combo12, &Combo13}) {
    for (const buildingload::Appliance& a : buildingload::appliances()) slot->addItem(a.name);
    slot->setText("无");
  }
  for (const buildingload::Fuel& fuel : buildingload::fuels()) Combo14.addItem(fuel.name);
  Combo14.setText("天然气");

  List1.addItem(kEnvelopeHeader);
  List2.addItem("汇总");
  List3.addItem(kWindowHeader);
  List4.addItem("汇总");
  List5.addItem(kDoorHeader);
}

}  // namespace aridex
