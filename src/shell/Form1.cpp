#include "shell/Form1.h"

#include <array>
#include <string>

#include "components/Form17.h"
#include "components/Form2.h"
#include "components/Form3.h"
#include "components/Form4.h"
#include "components/Form5.h"
#include "components/Form6.h"
#include "forms/layout.h"
#include "kit/ClockText.h"
#include "kit/FolderTree.h"
#include "kit/ShellPictures.h"
#include "kit/WindowFlags.h"
#include "loads/Form18.h"
#include "platform/paths.h"
#include "psychro/Form25.h"
#include "shell/Launcher.h"

namespace aridex {

Form1::Form1(forms::Program& p) : Form(p, "Form1") {
  forms::applyLayout(*this);  // data/layouts/Form1.txt
  // The pictures come from the program's pictures folder (a missing one
  // leaves its control empty); the images stretch, so the layout's sizes hold.
  setIcon(shellPicture(p, "form1-icon.png"));
  Image1.setPicture(shellPicture(p, "form1-background.png"));
  Image2.setPicture(shellPicture(p, "button.png"));
  Image12.setPicture(shellPicture(p, "button.png"));
  for (int n = 1; n <= 10; ++n) entryImage(n).setPicture(shellPicture(p, "button.png"));
  Label1.setCaption(p.settings().value("aboutText1"));
  GIF1.LoadAnimatedGIF_File(platform::programFile(p.settings(), "startup.gif").string());
  GIF1.loadDoubledDrawing(platform::programFile(p.settings(), "startup@2x.gif").string());
  Timer2.setInterval(50);
  Timer3.setInterval(50);
  Timer4.setInterval(1000);
  Timer5.setInterval(5000);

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
