#include "shell/Form39.h"

#include <cmath>

#include "components/Form17.h"
#include "components/Form2.h"
#include "components/Form3.h"
#include "components/Form4.h"
#include "components/Form5.h"
#include "components/Form6.h"
#include "forms/layout.h"
#include "kit/ClockText.h"
#include "kit/ShellPictures.h"
#include "kit/WindowFlags.h"
#include "loads/Form18.h"
#include "psychro/Form25.h"
#include "shell/Form1.h"
#include "shell/Form40.h"
#include "shell/Launcher.h"

namespace aridex {

namespace {
// A pointer position as the drag keeps it: a whole number of twips in the
// 16-bit range.
std::int16_t dragCoordinate(double v) {
  if (!(v > -32768.0)) return -32768;
  if (!(v < 32767.0)) return 32767;
  return static_cast<std::int16_t>(forms::roundHalfEven(v));
}

}  // namespace

Form39::Form39(forms::Program& p) : Form(p, "Form39") {
  forms::applyLayout(*this);  // data/layouts/Form39.txt
  setIcon(editionIcon(p));
  // The panel stretches, so the layout's size holds; a missing picture
  // leaves it empty.
  Image16.setPicture(shellPicture(p, "edition-panel.jpg"));
  Timer1.setInterval(1000);

  const LaunchStyle twin{true};
  Label1.onClick = [this, twin] { chooseSelectionMethod(program(), twin); };
  Label2.onClick = [this] { program().form<Form40>().show(); };
  Label3.onClick = [this] { program().form<Form40>().show(); };
  Label4.onClick = [this] { program().msgBox("制作中"); };
  Label5.onClick = [this] { openWebView(program(), program().settings().value("helpAddress")); };
  Label6.onClick = [this, twin] { openDocumentMode(program(), twin); };
  Label7.onClick = [this, twin] { launchTool<Form18>(program(), flag::Form18, twin); };
  Label8.onClick = [this, twin] { launchTool<Form3>(program(), flag::Form3, twin); };
  Label9.onClick = [this, twin] { launchTool<Form4>(program(), flag::Form4, twin); };
  Label10.onClick = [this, twin] { openWeatherLookup(program(), twin); };
  Label11.onClick = [this, twin] { launchTool<Form25>(program(), flag::Form25, twin); };
  Label12.onClick = [this, twin] { launchTool<Form5>(program(), flag::Form5, twin); };
  Label13.onClick = [this, twin] { launchTool<Form6>(program(), flag::Form6, twin); };
  Label14.onClick = [this, twin] { launchTool<Form17>(program(), flag::Form17, twin); };
  Label15.onClick = [this, twin] { launchTool<Form2>(program(), flag::Form2, twin); };
  Label16.onClick = [this] { openWebView(program(), program().settings().value("downloadAddress")); };
  Label21.onClick = [this] { setWindowState(forms::kWindowMinimized); };
  Label22.onClick = [this] { unload(); };

  Image16.onMouseDown = [this](int b, int s, double x, double y) { Image16_MouseDown(b, s, x, y); };
  Image16.onMouseMove = [this](int b, int s, double x, double y) { Image16_MouseMove(b, s, x, y); };
  Image16.onMouseUp = [this](int b, int s, double x, double y) { Image16_MouseUp(b, s, x, y); };
  Timer1.onTimer = [this] { Timer1_Timer(); };
}

void Form39::Form_Load() {
  setBackColor(forms::kColorBlack);
  // Black pixels are see-through and let clicks through.
  setTransparentColor(forms::kColorBlack);
  dragActive = false;
  program().form<Form1>();  // loaded, not shown: its load creates the folder tree
  setFlag(program(), flag::Form1, false);
  setFlag(program(), flag::Edition, true);
  setFlag(program(), flag::Form39, true);
}

void Form39::Form_Unload(int&) { endProcessIfLastWindow(program(), flag::Form39); }

void Form39::Image16_MouseDown(int, int, double x, double y) {
  dragStartX = dragCoordinate(x);
  dragStartY = dragCoordinate(y);
  dragActive = true;
}

void Form39::Image16_MouseMove(int, int, double x, double y) {
  if (!dragActive) return;
  move(left() + (dragCoordinate(x) - dragStartX), top() + (dragCoordinate(y) - dragStartY));
}

void Form39::Image16_MouseUp(int, int, double, double) { dragActive = false; }

void Form39::Timer1_Timer() { Label19.setCaption(clockText(program())); }

}  // namespace aridex
