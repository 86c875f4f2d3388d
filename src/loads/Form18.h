#pragma once
// "负荷计算": the building load calculation of one room. Five pages under a
// row of page tabs (basic parameters, envelope, windows, internal loads,
// fresh air and doors) and the load summary beside them. The envelope and
// window elements live in the room-load workbook (Form8.OLE2); this window
// keeps their lists and counters. Window flag Form24 flag::Form18; closing it
// applies the close rule.
//
// Form18.cpp holds the window and its page tabs; data/layouts/Form18.txt
// where each control sits with its design text, Form18Layout.cpp what the
// layout takes from tables at run time; Form18BasicPage.cpp,
// Form18EnvelopePage, Form18WindowPage, Form18InternalLoadPage and
// Form18FreshAirPage.cpp the rules of the five pages, Form18Summary.cpp the
// summary and Form18Export.cpp the save and the hand-over. The fixed tables
// are data files, read through BuildingLoadTables.h and
// workbooks/RoomTables.h.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "platform/spreadsheet/xlsx.h"

namespace workbooks {
class Sheet;
}

namespace aridex {

struct AirStateTexts;

class Form18 : public forms::Form {
 public:
  explicit Form18(forms::Program& p);
  void Form_Unload(int& cancel) override;
  void Form_Load() override;

  static const char* const kEnvelopeHeader;
  static const char* const kWindowHeader;
  static const char* const kDoorHeader;

  // ---- page tabs, marker, pages, summary ----
  forms::Image Image3{this, "Image3"};  // 基本参数
  forms::Image Image1{this, "Image1"};  // 墙体屋面
  forms::Image Image4{this, "Image4"};  // 外窗天窗
  forms::Image Image5{this, "Image5"};  // 人体设备
  forms::Image Image6{this, "Image6"};  // 新风门户
  forms::Image Image2{this, "Image2"};  // the green marker over the tab shown
  // The five pages, one shown at a time by its tab.
  forms::PictureBox Picture1{this, "Picture1"};  // page 1 基本参数
  forms::PictureBox Picture2{this, "Picture2"};  // page 2 墙体屋面
  forms::PictureBox Picture3{this, "Picture3"};  // page 3 外窗天窗
  forms::PictureBox Picture4{this, "Picture4"};  // page 4 人体设备
  forms::PictureBox Picture5{this, "Picture5"};  // page 5 新风门户
  forms::Frame Frame7{this, "Frame7"};  // --时总负荷

  // ---- page 1: site, outdoor design values, inner environment, room ----
  forms::TextBox Text1{this, "Text1", &Picture1};    // 省份
  forms::TextBox Text2{this, "Text2", &Picture1};    // 城市
  forms::TextBox Text3{this, "Text3", &Picture1};    // 纬度
  forms::TextBox Text4{this, "Text4", &Picture1};    // 经度
  forms::TextBox Text13{this, "Text13", &Picture1};  // 夏季空调计算温度℃
  forms::TextBox Text58{this, "Text58", &Picture1};  // 夏季空调计算湿度%
  forms::TextBox Text14{this, "Text14", &Picture1};  // 夏季平均风速m/s
  forms::TextBox Text71{this, "Text71", &Picture1};  // 冬季空调计算温度℃
  forms::TextBox Text72{this, "Text72", &Picture1};  // 冬季空调计算湿度%
  forms::TextBox Text12{this, "Text12", &Picture1};  // 冬季平均风速m/s
  // The inner environment, the outside of inner walls, windows and doors;
  // Form_Load keeps the design values as the defaults.
  forms::TextBox Text107{this, "Text107", &Picture1};  // 夏季内环境计算温度℃, "28"
  forms::TextBox Text109{this, "Text109", &Picture1};  // 夏季内环境计算相对湿度%, "65"
  forms::TextBox Text108{this, "Text108", &Picture1};  // 冬季内环境计算温度℃, "15"
  forms::TextBox Text110{this, "Text110", &Picture1};  // 冬季内环境计算相对湿度%, "40"
  forms::TextBox Text5{this, "Text5", &Picture1};  // 房间温度℃
  forms::ComboBox Combo17{this, "Combo17", &Picture1};  // humidity kind: 房间湿度%, 含湿量g/kg or 露点温度℃
  forms::TextBox Text6{this, "Text6", &Picture1};       // room humidity in the kind of Combo17, "45"
  forms::TextBox Text11{this, "Text11", &Picture1};    // 房间压力pa
  forms::TextBox Text125{this, "Text125", &Picture1};  // 房间总体积m3
  forms::TextBox Text77{this, "Text77", &Picture1};    // 工程名称
  forms::ComboBox Combo18{this, "Combo18", &Picture1};  // 净化等级
  forms::TextBox Text113{this, "Text113", &Picture1};  // 换气次数
  forms::TextBox Text126{this, "Text126", &Picture1};  // 总排风量CMH
  forms::CommandButton Command1{this, "Command1", &Picture1};   // 地点选择
  forms::CommandButton Command13{this, "Command13", &Picture1};  // 参数判定 (hidden)
  forms::TextBox Text134{this, "Text134", &Picture1};            // parameter check flag (hidden)

  // ---- page 2: envelope ----
  forms::Frame Frame1{this, "Frame1", &Picture2};  // 围护形式
  forms::Frame Frame2{this, "Frame2", &Picture2};  // 围护参数
  forms::Frame Frame3{this, "Frame3", &Picture2};  // 围护颜色
  forms::OptionButton Option1{this, "Option1", &Frame1};  // 外墙 (selected at load)
  forms::OptionButton Option2{this, "Option2", &Frame1};  // 内墙
  forms::OptionButton Option3{this, "Option3", &Frame1};  // 屋面 (a roof or a slab)
  // The orientation of an outer wall (enabled for 外墙), or for 屋面 the
  // roof or the slab.
  forms::OptionButton Option4{this, "Option4", &Frame2};    // 正南 (selected at load)
  forms::OptionButton Option5{this, "Option5", &Frame2};    // 西南
  forms::OptionButton Option6{this, "Option6", &Frame2};    // 正西
  forms::OptionButton Option7{this, "Option7", &Frame2};    // 西北
  forms::OptionButton Option8{this, "Option8", &Frame2};    // 正北
  forms::OptionButton Option9{this, "Option9", &Frame2};    // 东北
  forms::OptionButton Option10{this, "Option10", &Frame2};  // 正东
  forms::OptionButton Option11{this, "Option11", &Frame2};  // 东南
  forms::OptionButton Option12{this, "Option12", &Frame2};  // 屋面: a roof, the outdoor air beyond
  forms::OptionButton Option29{this, "Option29", &Frame2};  // 层间: a slab, the inner environment beyond
  forms::OptionButton Option13{this, "Option13", &Frame3};  // 深色 (selected at load)
  forms::OptionButton Option14{this, "Option14", &Frame3};  // 中色
  forms::OptionButton Option15{this, "Option15", &Frame3};  // 浅色
  forms::TextBox Text7{this, "Text7", &Picture2};    // 围护长m
  forms::TextBox Text54{this, "Text54", &Picture2};  // 围护宽m
  forms::TextBox Text8{this, "Text8", &Picture2};    // 传热系数
  forms::TextBox Text9{this, "Text9", &Picture2};    // 围护类型
  forms::TextBox Text73{this, "Text73", &Picture2};  // 蒸汽渗透阻
  forms::TextBox Text10{this, "Text10", &Picture2};  // other side, summer temperature
  forms::TextBox Text74{this, "Text74", &Picture2};  // other side, summer relative humidity
  forms::TextBox Text75{this, "Text75", &Picture2};  // other side, winter temperature
  forms::TextBox Text76{this, "Text76", &Picture2};  // other side, winter relative humidity
  forms::CommandButton Command3{this, "Command3", &Picture2};    // 选择围护
  forms::CommandButton Command17{this, "Command17", &Picture2};  // 用户围护
  forms::CommandButton Command2{this, "Command2", &Picture2};    // 添加围护
  forms::CommandButton Command4{this, "Command4", &Picture2};    // 删除围护
  forms::CommandButton Command5{this, "Command5", &Picture2};    // 确定
  forms::ListBox List1{this, "List1", &Picture2};                // envelope list: kEnvelopeHeader, a line per element
  forms::ListBox List2{this, "List2", &Picture2};                // "汇总": the envelope totals line
  forms::TextBox Text15{this, "Text15", &Picture2};  // envelopeCount
  forms::TextBox Text16{this, "Text16", &Picture2};  // gate of 确定

  // ---- page 3: windows ----
  forms::Frame Frame4{this, "Frame4", &Picture3};  // 窗户类型
  forms::Frame Frame6{this, "Frame6", &Picture3};  // 朝向
  forms::Frame Frame5{this, "Frame5", &Picture3};  // 窗户参数
  forms::Frame Frame8{this, "Frame8", &Picture3};  // 玻璃 and 窗形式
  forms::OptionButton Option16{this, "Option16", &Frame4};  // 外窗 (selected at load)
  forms::OptionButton Option17{this, "Option17", &Frame4};  // 天窗
  forms::OptionButton Option30{this, "Option30", &Frame4};  // 内窗
  forms::OptionButton Option18{this, "Option18", &Frame6};  // 正南 (selected at load)
  forms::OptionButton Option19{this, "Option19", &Frame6};  // 西南
  forms::OptionButton Option20{this, "Option20", &Frame6};  // 正西
  forms::OptionButton Option21{this, "Option21", &Frame6};  // 西北
  forms::OptionButton Option22{this, "Option22", &Frame6};  // 正北
  forms::OptionButton Option23{this, "Option23", &Frame6};  // 东北
  forms::OptionButton Option24{this, "Option24", &Frame6};  // 正东
  forms::OptionButton Option25{this, "Option25", &Frame6};  // 东南
  forms::OptionButton Option26{this, "Option26", &Frame6};  // 天窗
  forms::TextBox Text17{this, "Text17", &Frame5};    // 窗户长m
  forms::TextBox Text100{this, "Text100", &Frame5};  // 窗户宽m
  forms::ComboBox Combo1{this, "Combo1", &Frame5};   // 窗户结构
  forms::ComboBox Combo2{this, "Combo2", &Frame5};   // 窗户数量
  forms::ComboBox Combo3{this, "Combo3", &Frame5};   // 窗户内遮
  forms::ComboBox Combo4{this, "Combo4", &Frame5};   // 内遮颜色
  forms::Frame Frame14{this, "Frame14", &Frame5};    // the neighbouring-room panel
  forms::TextBox Text84{this, "Text84", &Frame14};   // 邻室夏季温度℃
  forms::TextBox Text85{this, "Text85", &Frame14};   // 夏季相对湿度% of the neighbouring room
  forms::TextBox Text105{this, "Text105", &Frame14};  // 邻室冬季温度℃
  forms::TextBox Text106{this, "Text106", &Frame14};  // 冬季相对湿度% of the neighbouring room
  forms::ComboBox Combo5{this, "Combo5", &Frame8};  // 玻璃类型
  forms::ComboBox Combo6{this, "Combo6", &Frame8};  // 玻璃厚度mm
  forms::OptionButton Option31{this, "Option31", &Frame8};  // 可打开
  forms::OptionButton Option32{this, "Option32", &Frame8};  // 不可开
  forms::Label Label12{this, "Label12", &Picture3};  // "添加邻室参数表▽" / "隐藏邻室参数表△": shows Frame14
  forms::CommandButton Command8{this, "Command8", &Picture3};    // 添加
  forms::CommandButton Command9{this, "Command9", &Picture3};    // 删除
  forms::CommandButton Command10{this, "Command10", &Picture3};  // 确认
  forms::ListBox List3{this, "List3", &Picture3};                // window list: kWindowHeader, a line per window
  forms::ListBox List4{this, "List4", &Picture3};                // "汇总": the window totals line
  forms::TextBox Text18{this, "Text18", &Picture3};  // windowCount
  forms::TextBox Text19{this, "Text19", &Picture3};  // windows' maximum

  // ---- page 4: internal loads ----
  forms::Frame Frame9{this, "Frame9", &Picture4};    // 人体冷负荷
  forms::Frame Frame10{this, "Frame10", &Picture4};  // 照明冷负荷
  forms::Frame Frame11{this, "Frame11", &Picture4};  // 工艺、电子设备
  forms::Frame Frame12{this, "Frame12", &Picture4};  // 室内器具-w-g/h
  forms::Frame Frame13{this, "Frame13", &Picture4};  // 化学、燃烧
  forms::Frame Frame17{this, "Frame17", &Picture4};  // 食物、水、其他
  forms::CheckBox Check6{this, "Check6", &Frame9};   // 人数 / 男子
  forms::TextBox Text24{this, "Text24", &Frame9};    // persons (men)
  forms::TextBox Text25{this, "Text25", &Frame9};    // 女子
  forms::TextBox Text26{this, "Text26", &Frame9};    // 儿童
  forms::ComboBox Combo7{this, "Combo7", &Frame9};   // 活动强度
  forms::ComboBox Combo8{this, "Combo8", &Frame9};   // 工作场合
  forms::OptionButton Option27{this, "Option27", &Frame10};  // 白炽灯
  forms::OptionButton Option28{this, "Option28", &Frame10};  // 荧光灯
  forms::TextBox Text27{this, "Text27", &Frame10};  // 单功率w
  forms::TextBox Text28{this, "Text28", &Frame10};  // 数量
  forms::ControlArray<forms::ComboBox> Combo9{this, "Combo9", 2, &Frame10};  // 安装方式, 整流器位置
  forms::TextBox Text29{this, "Text29", &Frame11};                           // 工艺设备单功率kw
  forms::TextBox Text30{this, "Text30", &Frame11};                           // 工艺设备数量
  forms::TextBox Text31{this, "Text31", &Frame11};                           // 电子设备单功率kw
  forms::TextBox Text32{this, "Text32", &Frame11};                           // 电子设备数量
  // Four appliance slots: the choice ("无" at load) writes its heat W and
  // moisture g/h from the appliance table into the slot's two boxes.
  forms::ComboBox Combo10{this, "Combo10", &Frame12};  // slot 1 appliance
  forms::ComboBox Combo11{this, "Combo11", &Frame12};  // slot 2 appliance
  forms::ComboBox Combo12{this, "Combo12", &Frame12};  // slot 3 appliance
  forms::ComboBox Combo13{this, "Combo13", &Frame12};  // slot 4 appliance
  forms::TextBox Text33{this, "Text33", &Frame12};     // slot 1 heat w
  forms::TextBox Text34{this, "Text34", &Frame12};     // slot 2 heat w
  forms::TextBox Text35{this, "Text35", &Frame12};     // slot 3 heat w
  forms::TextBox Text36{this, "Text36", &Frame12};     // slot 4 heat w
  forms::TextBox Text87{this, "Text87", &Frame12};     // slot 1 moisture g/h
  forms::TextBox Text88{this, "Text88", &Frame12};     // slot 2 moisture g/h
  forms::TextBox Text89{this, "Text89", &Frame12};     // slot 3 moisture g/h
  forms::TextBox Text91{this, "Text91", &Frame12};     // slot 4 moisture g/h
  forms::TextBox Text37{this, "Text37", &Frame13};     // 化学用量 m3(kg)/h
  forms::TextBox Text38{this, "Text38", &Frame13};     // 单位热/湿量 w-g/m3(kg): the heat
  forms::TextBox Text90{this, "Text90", &Frame13};     // 单位热/湿量 w-g/m3(kg): the moisture
  forms::TextBox Text39{this, "Text39", &Frame13};     // 燃料用量m3(kg)/h
  forms::ComboBox Combo14{this, "Combo14", &Frame13};  // 燃料种类
  forms::TextBox Text40{this, "Text40", &Frame17};  // 就餐人数
  forms::TextBox Text41{this, "Text41", &Frame17};  // 水面积m2
  forms::TextBox Text42{this, "Text42", &Frame17};  // 水温℃
  forms::TextBox Text43{this, "Text43", &Frame17};  // 其他冷负荷w
  forms::TextBox Text86{this, "Text86", &Frame17};  // 其他湿负荷g/h
  // The results of 计算 (Command11_Click), disabled.
  forms::TextBox Text44{this, "Text44", &Picture4};    // 人体冷负荷w
  forms::TextBox Text45{this, "Text45", &Picture4};    // 工艺电子设备w
  forms::TextBox Text46{this, "Text46", &Picture4};    // 化学、燃烧w
  forms::TextBox Text47{this, "Text47", &Picture4};    // 照明冷负荷w
  forms::TextBox Text48{this, "Text48", &Picture4};    // 室内器具w
  forms::TextBox Text49{this, "Text49", &Picture4};    // 食物、水、其他w
  forms::TextBox Text50{this, "Text50", &Picture4};    // 冷负荷合计w
  forms::TextBox Text92{this, "Text92", &Picture4};    // 人体湿负荷g/h
  forms::TextBox Text93{this, "Text93", &Picture4};    // 化学燃烧g/h
  forms::TextBox Text94{this, "Text94", &Picture4};    // 室内器具g/h
  forms::TextBox Text95{this, "Text95", &Picture4};    // 食物、水、其他g/h
  forms::TextBox Text96{this, "Text96", &Picture4};    // 湿负荷合计g/h
  forms::TextBox Text120{this, "Text120", &Picture4};  // motor efficiency
  forms::TextBox Text121{this, "Text121", &Picture4};  // fuel heat value
  forms::TextBox Text122{this, "Text122", &Picture4};  // fuel moisture
  forms::TextBox Text123{this, "Text123", &Picture4};  // water surface heat, W
  forms::TextBox Text124{this, "Text124", &Picture4};  // water surface moisture, g/h
  forms::TextBox Text135{this, "Text135", &Picture4};  // input-check flag
  forms::CommandButton Command15{this, "Command15", &Picture4};  // 输入判定
  forms::CommandButton Command11{this, "Command11", &Picture4};  // 计算
  forms::CommandButton Command12{this, "Command12", &Picture4};  // 确定

  // ---- page 5: fresh air ----
  forms::Frame Frame15{this, "Frame15", &Picture5};  // 新风负荷
  forms::TextBox Text51{this, "Text51", &Frame15};   // 新风量CMH
  forms::TextBox Text52{this, "Text52", &Frame15};   // 新风冷负荷w
  forms::TextBox Text53{this, "Text53", &Frame15};   // 新风热负荷w
  forms::TextBox Text115{this, "Text115", &Frame15};  // 新风湿负荷g/h
  forms::TextBox Text97{this, "Text97", &Frame15};   // 人员需要新风量CMH
  forms::TextBox Text99{this, "Text99", &Frame15};   // 围护泄露CMH
  forms::TextBox Text98{this, "Text98", &Frame15};   // 窗户泄漏CMH
  forms::TextBox Text101{this, "Text101", &Frame15};  // 门泄漏CMH
  forms::TextBox Text102{this, "Text102", &Frame15};  // 房间体积m3
  forms::TextBox Text114{this, "Text114", &Frame15};  // 换气量10%CMH
  forms::TextBox Text119{this, "Text119", &Frame15};  // 排风量CMH
  forms::TextBox Text136{this, "Text136", &Frame15};  // 单人风量m3/h
  forms::CommandButton Command6{this, "Command6", &Frame15};  // 计算
  forms::Frame Frame16{this, "Frame16", &Picture5};  // 门负荷
  forms::TextBox Text55{this, "Text55", &Frame16};   // 门宽m
  forms::TextBox Text56{this, "Text56", &Frame16};   // 门高m
  forms::TextBox Text57{this, "Text57", &Frame16};   // 门数量
  forms::ComboBox Combo19{this, "Combo19", &Frame16};  // 外门, 内门
  forms::TextBox Text59{this, "Text59", &Frame16};   // 开门次数n/h
  forms::TextBox Text103{this, "Text103", &Frame16};  // outside, summer dry bulb
  forms::TextBox Text104{this, "Text104", &Frame16};  // outside, summer relative humidity
  forms::TextBox Text111{this, "Text111", &Frame16};  // outside, winter dry bulb
  forms::TextBox Text112{this, "Text112", &Frame16};  // outside, winter relative humidity
  forms::ComboBox Combo16{this, "Combo16", &Frame16};  // 门形式
  forms::ComboBox Combo15{this, "Combo15", &Frame16};  // 门结构
  forms::CommandButton Command18{this, "Command18", &Frame16};  // 添加
  forms::CommandButton Command19{this, "Command19", &Frame16};  // 删除
  forms::ListBox List5{this, "List5", &Frame16};       // door list: kDoorHeader, a line per door, the totals line
  forms::TextBox Text116{this, "Text116", &Picture5};  // 冷负荷合计w
  forms::TextBox Text117{this, "Text117", &Picture5};  // 热负荷合计w
  forms::TextBox Text118{this, "Text118", &Picture5};  // 湿负荷合计g/h
  forms::CommandButton Command14{this, "Command14", &Picture5};  // 确定 (fresh air and doors)

  // ---- summary ----
  forms::CheckBox Check1{this, "Check1", &Frame7};  // 基本参数
  forms::CheckBox Check2{this, "Check2", &Frame7};  // 墙体屋面
  forms::CheckBox Check3{this, "Check3", &Frame7};  // 外窗天窗
  forms::CheckBox Check4{this, "Check4", &Frame7};  // 人体设备
  forms::CheckBox Check5{this, "Check5", &Frame7};  // 新风门户
  forms::CheckBox Check7{this, "Check7", &Frame7};  // 合计
  // Each group's tick is set by its page's confirmation; its boxes are
  // copies of the page's totals (基本参数: copied when a tab is opened).
  forms::TextBox Text20{this, "Text20", &Frame7};  // 基本参数 城市 (Text2)
  forms::TextBox Text23{this, "Text23", &Frame7};  // 基本参数 房间总体积m3 (Text125); above 0 enables 保存
  forms::TextBox Text21{this, "Text21", &Frame7};  // 基本参数 房间温度℃ (Text5)
  forms::TextBox Text22{this, "Text22", &Frame7};  // 基本参数 room humidity (Text6), captioned Label7(66)
  forms::TextBox Text60{this, "Text60", &Frame7};  // 墙体屋面 总面积m2
  forms::TextBox Text61{this, "Text61", &Frame7};  // 墙体屋面 总冷负荷w, reread by the windows' 确认
  forms::TextBox Text78{this, "Text78", &Frame7};  // 墙体屋面 总热负荷w
  forms::TextBox Text79{this, "Text79", &Frame7};  // 墙体屋面 总湿负荷g/h
  forms::TextBox Text62{this, "Text62", &Frame7};  // 外窗天窗 总面积m2
  forms::TextBox Text63{this, "Text63", &Frame7};  // 外窗天窗 总冷负荷w
  forms::TextBox Text64{this, "Text64", &Frame7};  // 外窗天窗 总热负荷w
  forms::TextBox Text65{this, "Text65", &Frame7};  // 外窗天窗 总湿负荷g/h
  forms::TextBox Text66{this, "Text66", &Frame7};  // 人体设备 总冷负荷w (Text50)
  forms::TextBox Text80{this, "Text80", &Frame7};  // 人体设备 总湿负荷g/h (Text96)
  forms::TextBox Text67{this, "Text67", &Frame7};  // 新风门户 总冷负荷w (Text116)
  forms::TextBox Text83{this, "Text83", &Frame7};  // 新风门户 总湿负荷g/h (Text118)
  forms::TextBox Text82{this, "Text82", &Frame7};  // 新风门户 总热负荷w (Text117)
  forms::TextBox Text68{this, "Text68", &Frame7};  // 合计 总冷负荷kw
  forms::TextBox Text69{this, "Text69", &Frame7};  // 合计 冷负荷时间, the hour of the maximum
  forms::TextBox Text70{this, "Text70", &Frame7};  // 合计 总热负荷kw
  forms::TextBox Text81{this, "Text81", &Frame7};  // 合计 总湿负荷g/h, return-air moisture included
  // Working values of the summary (SummaryRefresh); all but item 5 are
  // scratch boxes right of the window: 0 换气次数送风量m3, 1 房间冷负荷w,
  // 2 冷负荷最小送风量m3, 3 回风量m3, 4 夏季外界含湿量g/kg, 6 室内含湿量g/kg;
  // item 5 is 新风门户 回风湿负荷g/h in the summary.
  forms::ControlArray<forms::TextBox> Text137{this, "Text137", 7};
  forms::CommandButton Command16{this, "Command16", &Frame7};  // 保存
  forms::CommandButton Command7{this, "Command7", &Frame7};    // 将参数导入到除湿机选型界面
  // Scratch boxes right of the window, each beside the label naming it: the
  // winter moisture parts and their total.
  forms::TextBox Text127{this, "Text127"};  // 围护窗户冬季湿负荷
  forms::TextBox Text128{this, "Text128"};  // 人体设备冬季湿负荷
  forms::TextBox Text129{this, "Text129"};  // 门冬季湿负荷
  forms::TextBox Text130{this, "Text130"};  // 新风冬季湿负荷
  forms::TextBox Text131{this, "Text131"};  // 冬季新风含湿量g/kg
  forms::TextBox Text132{this, "Text132"};  // 房间含湿量g/kg
  forms::TextBox Text133{this, "Text133"};  // 冬季总产湿量g: the sum of Text127..Text130, whole
  // The captions, loaded by the layout: the named ones (21, 22 other side;
  // 64 volume; 66 humidity kind; 112 ISO class; 119 save location) and the
  // window's other captions (200 up).
  forms::ControlArray<forms::Label> Label7{this, "Label7", 0};
  static constexpr int kWomenCaption = 242, kChildrenCaption = 243;  // 女子, 儿童
  static constexpr int kLampCaptions[2] = {248, 249};                // 安装方式, 整流器位置

  // ---- state kept between clicks ----
  int envelopeCount = 0, outerEnvelopeCount = 0, innerWallCount = 0;
  int windowCount = 0, outerWindowCount = 0, innerWindowCount = 0;
  int doorCount = 0;
  // Summer temperature, winter temperature, summer and winter relative humidity.
  std::array<long long, 4> innerEnvironmentValues{};
  // The inner environment as taken at load (the same whole numbers).
  double default107 = 0, default108 = 0, default109 = 0, default110 = 0;
  // Total area (plain), hour of the maximum ("00"), maximum, heat, moisture ("0.0").
  struct EnvelopeTotalTexts {
    std::string area = "0", hour = "00", maximum = "0.0", heat = "0.0", moisture = "0.0";
  } envelopeTotalTexts;
  struct WindowTotalTexts {
    std::string hour = "00", conduction = "0.0", solar = "0.0", maximum = "0.0", area = "0", heat = "0.0",
                moisture = "0.0", count = "0";
  } windowTotalTexts;
  std::string kindText, orientationText, colourText;  // of the last envelope add
  std::string windowKindText, windowOrientationText, glassTypeCode;  // of the last window add
  // The held values of the last internal-load calculation.
  struct InternalValues {
    double crowdFactor = 0, temperatureStep = 0, mountingFactor = 0, ballastFactor = 0, motorEfficiency = 0,
           evaporationFactor = 0, roomMoisture = 0, vapourPressure = 0, saturationPressure = 0,
           dryRoomFactor = 0, activityStep = 0, personHeat = 0, personMoisture = 0;
  } internalValues;
  // Moisture contents (g/kg) and enthalpies (kJ/kg) of the last fresh-air
  // calculation, with two decimals: summer outdoor, room, winter outdoor.
  struct AirValues {
    double summerMoisture = 0, summerEnthalpy = 0, roomMoisture = 0, roomEnthalpy = 0, winterMoisture = 0,
           winterEnthalpy = 0;
  } freshAirValues;
  // The doors' cooling (W), heat (W) and moisture (g/h) totals ("0.0").
  std::array<std::string, 3> doorTotals{"0.0", "0.0", "0.0"};

  // The outcome of the last export (written by the export window).
  platform::xlsx::Status exportStatus;

  // The page tab rule for pages 2..5; page 1 is shown by showBasicPage.
  void showLoadPage(int page);
  void showBasicPage();
  // The totals step of the page confirmations. captionStep: the envelope and
  // window confirms set the frame caption; wholeReturn: the return-air
  // moisture load written as a whole number ("0"), else with one decimal;
  // winterPart writes the confirming page's winter moisture part.
  void SummaryRefresh(bool captionStep, bool wholeReturn, const std::function<void()>& winterPart);

 private:
  workbooks::Sheet sheet(int index);
  void layout();
  // The page tabs, then each page's, the summary's and the export's handlers.
  void wire();
  void wireBasicPage();
  void wireEnvelopePage();
  void wireWindowPage();
  void wireInternalLoadPage();
  void wireFreshAirPage();
  void wireSummary();
  void wireExport();
  // Page 1.
  void Command13_Click();
  void cleanClassRule();
  void innerEnvironmentRule(forms::TextBox& box, int member);
  // Page 2.
  void kindRule(int option);
  void fillOtherSide(bool inner);
  bool otherSideIsInner() const;
  void checkEnvelopeInputs(forms::TextBox& box);
  void Command2_Click();
  void Command3_Click();
  void Command17_Click();
  void Command4_Click();
  void Command5_Click();
  void readEnvelopeTotals();
  std::string envelopeSummaryLine() const;
  // Page 3.
  void structureRule();
  void glassRule();
  void shadingRule();
  void windowKindRule(int option);
  void Label12_Click();
  void Command8_Click();
  void Command9_Click();
  void Command10_Click();
  void readWindowTotals();
  void windowConfirmGate();
  std::string windowSummaryLine() const;
  // Page 4.
  void Command11_Click();
  void Command12_Click();
  // Page 5.
  void Command6_Click();
  void peopleAir();
  void doorTypeRule(bool picked);
  void Command18_Click();
  void Command19_Click();
  void Command14_Click();
  void pageTotals();
  void readDoorTotals();
  std::string doorTotalLine() const;
  // The room's moisture content for the door block and the summary: the
  // typed value for "含湿量g/kg", else the calculator's with two decimals;
  // empty when there is none (the user has been told why).
  std::string roomMoistureText();
  // The room's air state from its humidity kind and Text5/Text6; `known`
  // false for a kind that gives none (nothing computed). False when the
  // calculator formed none: it has said why when it refused the inputs; for
  // an empty input the window says so unless `tellEmpty` is off.
  bool roomState(AirStateTexts& room, bool& known, bool tellEmpty = true);
  // Summary.
  void winterMoistureRule();
  void saveEnablingRule();
  void Command16_Click();
  void Command7_Click();

  std::vector<char> envelopeKinds_;  // 'o' outer wall, roof or slab; 'i' inner wall
  std::vector<char> windowKinds_;    // 'o' outer window or skylight; 'i' inner window
  bool freshAirRunning_ = false;
  // The water-surface factors of the last internal-load calculation.
  double diffusionCoefficient_ = 0, latentHeat_ = 0;
};

}  // namespace aridex
