// Window lifetime: implicit load, unload with cancel, deferred destruction,
// activation, message boxes, window procedure.
#include <gtest/gtest.h>

#include "support/headless.h"

using namespace forms;

namespace {

std::vector<std::string> journal;

class Target : public Form {
 public:
  explicit Target(Program& p) : Form(p, "Target") {
    Text1.setText("design");
    Text1.onChange = [this] { journal.push_back("Target.Text1:" + Text1.text()); };
  }
  void Form_Load() override { journal.push_back("Target.Load"); }
  void Form_QueryUnload(int& cancel, int mode) override {
    journal.push_back("Target.QueryUnload:" + std::to_string(mode));
    if (keepOpen) cancel = 1;
  }
  void Form_Unload(int&) override { journal.push_back("Target.Unload"); }
  void Form_Activate() override { journal.push_back("Target.Activate"); }
  void Form_Deactivate() override { journal.push_back("Target.Deactivate"); }
  TextBox Text1{this, "Text1"};
  bool keepOpen = false;
};

class Caller : public Form {
 public:
  explicit Caller(Program& p) : Form(p, "Caller") {
    Command1.onClick = [this] { program().form<Target>().Text1.setText("written"); };
    Command2.onClick = [this] {
      unload();
      Text1.setText("after unload");  // the handler goes on; the instance is still whole
      journal.push_back(program().isLoaded<Caller>() ? "loaded" : "unloaded");
    };
  }
  void Form_Activate() override { journal.push_back("Caller.Activate"); }
  void Form_Deactivate() override { journal.push_back("Caller.Deactivate"); }
  CommandButton Command1{this, "Command1"};
  CommandButton Command2{this, "Command2"};
  TextBox Text1{this, "Text1"};
};

// A window that counts its unloads in what its program keeps.
struct Tally {
  int unloads = 0;
};
class Counting : public Form {
 public:
  explicit Counting(Program& p) : Form(p, "Counting") {}
  void Form_Unload(int&) override { ++program().kept<Tally>().unloads; }
};

class Lifetime : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }
  testsupport::HeadlessProgram h;
  Program& p = h.program();
};

}  // namespace

TEST_F(Lifetime, ReferenceLoadsOnceWithDesignValues) {
  EXPECT_FALSE(p.isLoaded<Target>());
  p.form<Caller>().Command1.press();
  p.form<Caller>().Command1.press();
  EXPECT_EQ(journal, (std::vector<std::string>{"Target.Load", "Target.Text1:written"}));
  EXPECT_TRUE(p.isLoaded<Target>());
  EXPECT_FALSE(p.form<Target>().visible());
}

TEST_F(Lifetime, UnloadCancelKeepsTheWindowOtherwiseNextReferenceIsFresh) {
  Target& t = p.form<Target>();
  t.Text1.setText("changed");
  t.keepOpen = true;
  EXPECT_FALSE(t.requestClose());
  EXPECT_TRUE(p.isLoaded<Target>());
  t.keepOpen = false;
  EXPECT_TRUE(p.unload<Target>());
  EXPECT_FALSE(p.isLoaded<Target>());
  EXPECT_EQ(p.form<Target>().Text1.text(), "design");
  EXPECT_EQ(journal, (std::vector<std::string>{"Target.Load", "Target.Text1:changed", "Target.QueryUnload:0",
                                               "Target.QueryUnload:1", "Target.Unload", "Target.Load"}));
}

TEST_F(Lifetime, UnloadFromInsideItsOwnHandler) {
  Caller& c = p.form<Caller>();
  c.Command2.press();
  EXPECT_EQ(journal.back(), "unloaded");
  EXPECT_FALSE(p.isLoaded<Caller>());
  p.collect();
  EXPECT_EQ(p.form<Caller>().Text1.text(), "");
}

TEST_F(Lifetime, ActivationFollowsShowHideAndUnload) {
  Caller& c = p.form<Caller>();
  Target& t = p.form<Target>();
  c.show();
  t.show();
  t.hide();
  t.show();
  p.unload<Target>();
  EXPECT_EQ(journal, (std::vector<std::string>{"Target.Load", "Caller.Activate", "Caller.Deactivate",
                                               "Target.Activate", "Target.Deactivate", "Caller.Activate",
                                               "Caller.Deactivate", "Target.Activate", "Target.QueryUnload:1",
                                               "Target.Unload", "Caller.Activate"}));
  EXPECT_EQ(p.activeForm(), &c);
}

TEST_F(Lifetime, MessageBoxesUseTheProgramTitleAndScriptedAnswers) {
  h.dialogs().answer(kAnswerNo);
  EXPECT_EQ(p.msgBox("是——手册算法\r\n否——传统算法", kYesNo, "计算方式选择"), kAnswerNo);
  EXPECT_EQ(p.msgBox("请输入正确参数"), kAnswerOk);
  ASSERT_EQ(h.dialogs().messages().size(), 2u);
  EXPECT_EQ(h.dialogs().messages()[0].title, "计算方式选择");
  EXPECT_EQ(h.dialogs().last().title, "Aridex软件");
  EXPECT_EQ(h.dialogs().last().text, "请输入正确参数");
}

TEST_F(Lifetime, WindowProcedureHookSeesTheWheel) {
  Caller& c = p.form<Caller>();
  int seen = 0;
  EXPECT_EQ(c.sendMessage(WM_MOUSEWHEEL, wheelWParam(-120)), 0);
  auto old = c.setWindowProc([&](Form&, unsigned msg, std::intptr_t w, std::intptr_t) -> std::intptr_t {
    if (msg == WM_MOUSEWHEEL) seen = wheelDelta(w);
    return 0;
  });
  EXPECT_FALSE(old);
  c.sendMessage(WM_MOUSEWHEEL, wheelWParam(-120));
  EXPECT_EQ(seen, -120);
  c.sendMessage(WM_MOUSEWHEEL, wheelWParam(120));
  EXPECT_EQ(seen, 120);
}

TEST_F(Lifetime, EndProcessAsksTheProcessServiceOnce) {
  p.endProcess();
  p.endProcess();
  EXPECT_TRUE(p.ending());
  EXPECT_EQ(h.process().quits, 1);
}

TEST_F(Lifetime, WhatTheProgramKeepsOutlivesItsWindowsOneForEachProgram) {
  EXPECT_EQ(p.kept<Tally>().unloads, 0);
  for (int i = 0; i < 2; ++i) {
    p.form<Counting>();
    ASSERT_TRUE(p.unload<Counting>());
    p.collect();  // the window is destroyed
  }
  EXPECT_EQ(p.kept<Tally>().unloads, 2);
  EXPECT_EQ(&p.kept<Tally>(), &p.kept<Tally>());
  testsupport::HeadlessProgram other;
  EXPECT_EQ(other.program().kept<Tally>().unloads, 0);
}

TEST(Drawing, DisplayListInUserScale) {
  testsupport::HeadlessProgram h;
  class Chart : public Form {
   public:
    explicit Chart(Program& p) : Form(p, "Chart") { Picture1.move(0, 0, 4900, 10500); }
    PictureBox Picture1{this, "Picture1"};
  };
  Chart& c = h.program().form<Chart>();
  c.Picture1.scale(-2, 83, 47, -22);
  c.Picture1.setDrawWidth(2);
  c.Picture1.line(-2, 83, 47, -22, rgb(255, 0, 0));
  c.Picture1.setFillStyle(0);
  c.Picture1.circle(22.5, 30.5, 1);
  ASSERT_EQ(c.Picture1.displayList().size(), 2u);
  const DrawOp& l = c.Picture1.displayList()[0];
  EXPECT_DOUBLE_EQ(l.x1, 0);
  EXPECT_DOUBLE_EQ(l.y1, 0);
  EXPECT_DOUBLE_EQ(l.x2, 4900);
  EXPECT_DOUBLE_EQ(l.y2, 10500);
  EXPECT_EQ(l.drawWidth, 2);
  const DrawOp& o = c.Picture1.displayList()[1];
  EXPECT_DOUBLE_EQ(o.x1, 2450);
  EXPECT_DOUBLE_EQ(o.y1, 5250);
  EXPECT_DOUBLE_EQ(o.radius, 100);
  EXPECT_TRUE(o.filled);
  c.Picture1.cls();
  EXPECT_TRUE(c.Picture1.displayList().empty());
  EXPECT_DOUBLE_EQ(c.Picture1.fromTwipsX(2450), 22.5);
}
