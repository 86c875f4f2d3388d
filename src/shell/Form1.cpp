#include "shell/Form1.h"

#include <array>
#include <string>

#include "components/Form17.h"
#include "components/Form2.h"
#include "components/Form3.h"
#include "components/Form4.h"
#include "components/Form5.h"
#include "components/Form6.h"
#include "kit/ClockText.h"
#include "kit/FolderTree.h"
#include "kit/ShellPictures.h"
#include "kit/WindowFlags.h"
#include "loads/Form18.h"
#include "platform/paths.h"
#include "psychro/Form25.h"
#include "shell/Launcher.h"

namespace aridex {

namespace {
constexpr const char* kEntryCaptions[10] = {"风阻计算",     "功率计算",     "负荷计算",     "同步带计算",
                                            "换热器计算",   "空气计算td图", "气象参数查询", "处理压差计算",
                                            "再生压差计算", "生成技术文件"};
}  // namespace

Form1::Form1(forms::Program& p) : Form(p, "Form1") {
  setCaption("Aridex软件V1.5.5");
  setBorderStyle(forms::FixedSingle);
  setMaxButton(false);
  setStartUpPosition(forms::StartCenterScreen);
  setClientSize(9450, 4830);
  setIcon(shellPicture(p, "form1-icon.png"));

  Image1.setStretch(true);
  Image1.move(0, 0, 9450, 4845);
  Image1.setPicture(shellPicture(p, "form1-background.png"));

  Label2.setCaption("除湿机选型");
  Label2.move(4680, 1155, 2415, 495);
  Label2.setAlignment(forms::AlignCenter);
  Label2.setBackStyle(0);
  Label2.setFont({"宋体", 15, true});

  Image2.setStretch(true);
  Image2.move(0, 0, 1200, 375);
  Image2.setPicture(shellPicture(p, "button.png"));
  Label4.setCaption("工具");
  Label4.move(75, 60, 1050, 255);
  Label4.setAlignment(forms::AlignCenter);
  Label4.setBackStyle(0);

  Image12.setStretch(true);
  Image12.move(8280, 0, 1200, 375);
  Image12.setPicture(shellPicture(p, "button.png"));
  Label18.setCaption("帮助");
  Label18.move(8400, 80, 1050, 255);
  Label18.setAlignment(forms::AlignCenter);
  Label18.setBackStyle(0);
  Label18.setForeColor(forms::kColorRed);

  Label14.setCaption("欢迎使用 有问题请联系");
  Label14.move(3840, 2040, 3375, 255);
  Label14.setBackStyle(0);
  Label15.move(4080, 2835, 3135, 255);
  Label15.setBackStyle(0);
  Label1.setCaption(p.settings().value("aboutText1"));
  Label1.move(4320, 3645, 4215, 255);
  Label1.setBackStyle(0);

  GIF1.move(7440, 1320, 1935, 1935);
  GIF1.LoadAnimatedGIF_File(platform::programFile(p.settings(), "startup.gif").string());
  GIF1.loadDoubledDrawing(platform::programFile(p.settings(), "startup@2x.gif").string());

  for (int n = 1; n <= 10; ++n) {
    forms::Image& img = entryImage(n);
    img.setStretch(true);
    img.move(0, 360.0 * n, 1200, 375);
    img.setPicture(shellPicture(p, "button.png"));
    img.setVisible(false);
    forms::Label& lab = entryLabel(n);
    lab.setCaption(kEntryCaptions[n - 1]);
    lab.move(80, 360.0 * n + 60, 1095, 255);
    lab.setAlignment(forms::AlignCenter);
    lab.setBackStyle(0);
    lab.setVisible(false);
  }

  Text27.move(0, 5400, 1215, 285);
  Text27.setText("0");
  Text28.move(1320, 5400, 1215, 285);
  Text28.setText("0");
  Timer2.setInterval(50);
  Timer2.setEnabled(false);
  Timer3.setInterval(50);
  Timer3.setEnabled(false);
  Timer4.setInterval(1000);
  Timer5.setInterval(5000);
  Command6.setCaption("联系方式");
  Command6.move(2640, 5400, 1215, 375);

  Label2.onClick = [this] { Label2_Click(); };
  Label4.onClick = [this] { Label4_Click(); };
  Label5.onClick = [this] { Label5_Click(); };
  Label6.onClick = [this] { Label6_Click(); };
  Label7.onClick = [this] { Label7_Click(); };
  Label8.onClick = [this] { Label8_Click(); };
  Label9.onClick = [this] { Label9_Click(); };
  Label10.onClick = [this] { Label10_Click(); };
  Label11.onClick = [this] { Label11_Click(); };
  Label12.onClick = [this] { Label12_Click(); };
  Label13.onClick = [this] { Label13_Click(); };
  Label22.onClick = [this] { Label22_Click(); };
  Label18.onClick = [this] { Label18_Click(); };
  Timer2.onTimer = [this] { Timer2_Timer(); };
  Timer3.onTimer = [this] { Timer3_Timer(); };
  Text27.onChange = [this] { Text27_Change(); };
  Text28.onChange = [this] { Text28_Change(); };
  Timer4.onTimer = [this] { Timer4_Timer(); };
  Timer5.onTimer = [this] { Timer5_Timer(); };
  Command6.onClick = [this] { Command6_Click(); };
}

forms::Label& Form1::entryLabel(int n) {
  std::array<forms::Label*, 10> labels = {&Label5, &Label6,  &Label7,  &Label8,  &Label9,
                                          &Label10, &Label11, &Label12, &Label13, &Label22};
  return *labels.at(static_cast<std::size_t>(n - 1));
}

forms::Image& Form1::entryImage(int n) {
  std::array<forms::Image*, 10> images = {&Image3, &Image4,  &Image5,  &Image6,  &Image7,
                                          &Image8, &Image9, &Image10, &Image11, &Image14};
  return *images.at(static_cast<std::size_t>(n - 1));
}

void Form1::Form_Load() {
  menuTick = 0;
  createDocumentFolderTree(program());
  presetCoverPictures(program());
}

void Form1::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form1); }

void Form1::Label2_Click() { chooseSelectionMethod(program(), {}); }

void Form1::Label4_Click() {
  if (!Label5.visible()) {
    Image2.setVisible(true);
    Timer2.setEnabled(true);
  } else {
    Timer3.setEnabled(true);
  }
}

void Form1::Timer2_Timer() {
  ++menuTick;
  Text27.setText(std::to_string(menuTick));
}

void Form1::Timer3_Timer() {
  ++menuTick;
  Text28.setText(std::to_string(menuTick));
}

void Form1::showEntry(int n, bool visible) {
  entryLabel(n).setVisible(visible);
  entryImage(n).setVisible(visible);
}

void Form1::Text27_Change() {
  const double n = forms::val(Text27.text());
  if (n >= 12) {
    menuTick = 0;
    Text27.setText("0");
    Timer2.setEnabled(false);
    return;
  }
  if (Label22.visible()) return;
  Timer2.setEnabled(true);
  if (n >= 1 && n <= 10 && n == static_cast<int>(n)) showEntry(static_cast<int>(n), true);
}

void Form1::Text28_Change() {
  const double n = forms::val(Text28.text());
  if (n >= 12) {
    menuTick = 0;
    Text28.setText("0");
    Timer3.setEnabled(false);
    return;
  }
  if (!Image2.visible()) return;
  if (n >= 1 && n <= 10 && n == static_cast<int>(n)) showEntry(11 - static_cast<int>(n), false);
}

void Form1::Label5_Click() { launchTool<Form3>(program(), flag::Form3, {}); }
void Form1::Label6_Click() { launchTool<Form4>(program(), flag::Form4, {}); }
void Form1::Label7_Click() { launchTool<Form18>(program(), flag::Form18, {}); }
void Form1::Label8_Click() { launchTool<Form2>(program(), flag::Form2, {}); }
void Form1::Label9_Click() { launchTool<Form17>(program(), flag::Form17, {}); }
void Form1::Label10_Click() { launchTool<Form25>(program(), flag::Form25, {}); }
void Form1::Label11_Click() { openWeatherLookup(program(), {}); }
void Form1::Label12_Click() { launchTool<Form5>(program(), flag::Form5, {}); }
void Form1::Label13_Click() { launchTool<Form6>(program(), flag::Form6, {}); }
void Form1::Label22_Click() { openDocumentMode(program(), {}); }

void Form1::Label18_Click() { openWebView(program(), program().settings().value("helpAddress")); }

void Form1::Timer4_Timer() { Label15.setCaption(clockText(program())); }

void Form1::Timer5_Timer() { Command6.press(); }

void Form1::Command6_Click() {
  const std::string one = program().settings().value("aboutText1");
  const std::string two = program().settings().value("aboutText2");
  if (Label1.caption() == two) {
    Label1.setCaption(one);
  } else if (Label1.caption() == one) {
    Label1.setCaption(two);
  }
}

}  // namespace aridex
