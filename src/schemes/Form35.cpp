#include "schemes/Form35.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "forms/layout.h"
#include "forms/messages.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/pictures.h"
#include "schemes/Form34.h"
#include "selection/SelectionWindow.h"

namespace aridex {

namespace {

const char* const kNoScreen = "当前桌面不支持抓取屏幕";

bool hasPixels(const forms::PicturePtr& pic) {
  return pic && pic->width > 0 && pic->height > 0 && !pic->pixels.empty();
}

bool screenCapturable(forms::Program& p) { return p.view() && p.view()->canCaptureScreen(); }

}  // namespace

Form35::Form35(forms::Program& p) : Form(p, "Form35") {
  forms::applyLayout(*this);  // data/layouts/Form35.txt
  // The active-window capture ticks every half second once started.
  Timer1.setInterval(500);
  Timer1.setTimerEnabled(false);

  CmdCapScreen.onClick = [this] { CmdCapScreen_Click(); };
  CmdCapActiveWindow.onClick = [this] { CmdCapActiveWindow_Click(); };
  Timer1.onTimer = [this] { Timer1_Timer(); };
  CmdCapRect.onClick = [this] { CmdCapRect_Click(); };
  CmdSaveBmp.onClick = [this] { CmdSaveBmp_Click(); };
  CmdClear.onClick = [this] { CmdClear_Click(); };
  CmdExit.onClick = [this] { CmdExit_Click(); };
  Command1.onClick = [this] { Command1_Click(); };
}

void Form35::Form_Load() {
  borderWidth_ = static_cast<int>(std::lround((width() - scaleWidthClient()) / 2));
  Picture1.setAutoRedraw(true);
  // Without a screen grab on this desktop (a Wayland session without the
  // screenshot portal, say) the two screen captures are not offered.
  if (!screenCapturable(program())) {
    for (forms::CommandButton* b : {&CmdCapScreen, &CmdCapRect}) {
      b->setEnabled(false);
      b->setToolTipText(kNoScreen);
    }
  }
}

void Form35::CmdCapScreen_Click() {
  forms::Program& p = program();
  if (!screenCapturable(p)) return;
  setWindowState(forms::kWindowMinimized);
  p.doEvents();
  forms::PicturePtr shot = p.view()->captureScreen();
  Picture1.setPicture(shot);
  setWindowState(forms::kWindowNormal);
  if (!hasPixels(shot)) {
    p.msgBox(kNoScreen, forms::kOkOnly);
    return;
  }
  Image1.setPicture(shot);
}

void Form35::CmdCapActiveWindow_Click() {
  if (visible()) setWindowState(forms::kWindowMinimized);
  ticks_ = 0;
  Timer1.setTimerEnabled(true);
}

// Every tick takes the window; the second one, a second after the press,
// keeps it as the preview.
void Form35::Timer1_Timer() {
  forms::Program& p = program();
  forms::Form* window = target_;
  if (!window) {
    forms::Form* active = p.activeForm();
    window = active != this ? active : nullptr;
  }
  forms::PicturePtr shot = window && window->loaded() && p.view() ? p.view()->capture(*window, nullptr) : nullptr;
  Picture1.setPicture(shot);
  if (++ticks_ < 2) return;
  Image1.setPicture(Picture1.picture());
  ticks_ = 0;
  Timer1.setTimerEnabled(false);
  target_ = nullptr;
  if (visible() && windowState() == forms::kWindowMinimized) setWindowState(forms::kWindowNormal);
}

void Form35::CmdCapRect_Click() {
  forms::Program& p = program();
  if (!screenCapturable(p)) return;
  setWindowState(forms::kWindowMinimized);
  p.doEvents();
  screen_ = p.view()->captureScreen();
  if (!hasPixels(screen_)) {
    setWindowState(forms::kWindowNormal);
    p.msgBox(kNoScreen, forms::kOkOnly);
    return;
  }
  Form36& overlay = p.form<Form36>();
  overlay.setPicture(screen_);
  overlay.setWindowState(forms::kWindowMaximized);
  overlay.show();
}

void Form35::takeRegion(double x0, double y0, double x1, double y1) {
  forms::Program& p = program();
  // The corners in any order; pixels of the frozen screen.
  const int left = static_cast<int>(std::lround(std::min(x0, x1) / 15));
  const int top = static_cast<int>(std::lround(std::min(y0, y1) / 15));
  const int right = static_cast<int>(std::lround(std::max(x0, x1) / 15));
  const int bottom = static_cast<int>(std::lround(std::max(y0, y1) / 15));
  if (hasPixels(screen_)) {
    const int l = std::clamp(left, 0, screen_->width), t = std::clamp(top, 0, screen_->height);
    const int w = std::clamp(right, 0, screen_->width) - l, h = std::clamp(bottom, 0, screen_->height) - t;
    if (w > 0 && h > 0) {
      auto part = std::make_shared<forms::Picture>();
      part->width = w;
      part->height = h;
      part->source = "region";
      part->pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          part->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
              screen_->pixel(l + x, t + y);
      Picture1.setPicture(part);
      Image1.setPicture(part);
    }
  }
  screen_.reset();
  setWindowState(forms::kWindowNormal);
  if (Form36* overlay = p.ifLoaded<Form36>()) overlay->unload();
}

void Form35::CmdSaveBmp_Click() {
  forms::Program& p = program();
  const forms::PicturePtr pic = Image1.picture();
  if (!hasPixels(pic)) {
    p.msgBox("没有可保存的图片", forms::kOkOnly);
    return;
  }
  DlgSave.filter = "(*.jpg)|*.jpg";
  DlgSave.fileName.clear();
  DlgSave.showSave();
  if (DlgSave.fileName.empty()) return;
  const std::filesystem::path file = platform::nativePath(p.settings(), DlgSave.fileName);
  if (platform::fileExists(file) &&
      p.msgBox("该文件已经存在，是否要覆盖？", forms::kQuestionIcon | forms::kYesNo, "文件覆盖") == forms::kAnswerNo)
    return;
  std::string error;
  if (!platform::saveJpeg(file, *pic, {92, false}, &error))
    p.msgBox(forms::msg::saveFailedColon + error, forms::kOkOnly);
}

void Form35::CmdClear_Click() { Image1.setPicture(nullptr); }

// Closes the tool only; the program and its open windows go on.
void Form35::CmdExit_Click() { unload(); }

// The scheme picture of the snapshot chain.
void Form35::Command1_Click() {
  forms::Program& p = program();
  saved_ = false;
  if (!checkSchemeProjectName(p)) return;
  const forms::PicturePtr pic = Image1.picture();
  if (!hasPixels(pic)) {
    p.msgBox("保存失败：没有截取到方案图片", forms::kOkOnly);
    return;
  }
  const std::filesystem::path file = platform::nativePath(p.settings(), schemeSnapshotPath(p));
  std::string error;
  if (!platform::makeDriveFolder(p.settings(), file.parent_path(), &error) ||
      !platform::saveJpeg(file, *pic, {92, false}, &error)) {
    p.msgBox(forms::msg::saveFailedColon + error, forms::kOkOnly);
    return;
  }
  saved_ = true;
}

Form36::Form36(forms::Program& p) : Form(p, "Form36") {
  setBorderStyle(forms::BorderNone);
  setShowInTaskbar(false);
  setMousePointer(2);  // cross-hair
}

void Form36::Form_MouseDown(int, int, double x, double y) {
  if (!started_) {
    x_ = x;
    y_ = y;
    drawing_ = true;
    return;
  }
  drawing_ = started_ = false;
  cls();
  program().form<Form35>().takeRegion(x0_, y0_, x, y);
}

void Form36::Form_MouseMove(int, int, double x, double y) {
  if (!drawing_) return;
  cls();
  box(x_, y_, x, y, forms::kColorBlack);
  x0_ = x_;
  y0_ = y_;
  started_ = true;
}

}  // namespace aridex
