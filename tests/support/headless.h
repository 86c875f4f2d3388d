#pragma once
// The headless test program: a Program with scripted services.
//
//   testsupport::HeadlessProgram h;
//   h.dialogs().answer(forms::kAnswerYes);        // next message box answers Yes
//   auto& f = h.program().form<Form14>();
//   h.clock().advance(50);                   // fires due timers in order
//   EXPECT_EQ(h.dialogs().last().text, "请输入正确参数");

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forms/forms.h"

namespace testsupport {

struct ShownMessage {
  std::string text;
  int style = 0;
  std::string title;
  int answer = 0;
};

struct ShownFileDialog {
  forms::FileDialogRequest request;
  std::string answer;
};

// Message boxes, input boxes and file dialogs answered from queues. A
// message box without a queued answer answers OK (or Yes for Yes/No), an
// input box the empty text, a file dialog a cancel. Every box is logged.
class ScriptedDialogs : public forms::DialogService {
 public:
  void answer(int result) { answers_.push_back(result); }
  void answerInput(std::string text) { inputs_.push_back(std::move(text)); }
  void answerFile(std::string path) { files_.push_back(std::move(path)); }
  // Runs during the next message box (what the user does meanwhile).
  void duringNextBox(std::function<void()> f) { during_.push_back(std::move(f)); }

  int msgBox(const std::string& text, int style, const std::string& title) override;
  std::string inputBox(const std::string& prompt, const std::string& title, const std::string& def) override;
  std::string fileDialog(const forms::FileDialogRequest& request) override;

  const std::vector<ShownMessage>& messages() const { return messages_; }
  const ShownMessage& last() const;
  std::vector<std::string> texts() const;
  const std::vector<ShownMessage>& inputs() const { return inputLog_; }
  const std::vector<ShownFileDialog>& fileDialogs() const { return fileLog_; }
  void clearLog() { messages_.clear(); }

 private:
  std::deque<int> answers_;
  std::deque<std::string> inputs_, files_;
  std::deque<std::function<void()>> during_;
  std::vector<ShownMessage> messages_, inputLog_;
  std::vector<ShownFileDialog> fileLog_;
};

// A clock that moves only when told. advance(ms) fires every due tick in
// time order (a periodic timer several times when the span covers several
// periods); a tick's handlers run to their end before the next tick.
class ManualClock : public forms::ClockService {
 public:
  ManualClock();
  TimerId startTimer(int intervalMs, std::function<void()> tick) override;
  void stopTimer(TimerId id) override;
  std::chrono::system_clock::time_point now() override;
  std::int64_t tickCount() override { return nowMs_; }

  void advance(std::int64_t ms);
  void setWallClock(std::chrono::system_clock::time_point t) { wallStart_ = t - std::chrono::milliseconds(nowMs_); }
  std::size_t activeTimers() const { return timers_.size(); }
  bool isRunning(TimerId id) const { return timers_.count(id) != 0; }

 private:
  struct Entry {
    int interval;
    std::int64_t due;
    std::uint64_t seq;
    std::shared_ptr<std::function<void()>> tick;
  };
  std::map<TimerId, Entry> timers_;
  TimerId next_ = 1;
  std::uint64_t seq_ = 0;
  std::int64_t nowMs_ = 0;
  std::chrono::system_clock::time_point wallStart_;
};

// A view that draws nothing. processEvents (the yield) runs what the test
// queued as user actions; runModal runs what was queued for the modal loop.
class HeadlessView : public forms::ViewService {
 public:
  void queueUserAction(std::function<void()> f) { pending_.push_back(std::move(f)); }
  void duringModal(std::function<void()> f) { modal_.push_back(std::move(f)); }
  void processEvents() override;
  void runModal(forms::Form& f) override;
  forms::PicturePtr capture(forms::Form& f, const forms::Control* area) override;
  // A screen the program may grab (none by default: the screen captures
  // are then not offered).
  void setScreen(forms::PicturePtr screen) { screen_ = std::move(screen); }
  bool canCaptureScreen() override { return screen_ != nullptr; }
  forms::PicturePtr captureScreen() override { return screen_; }
  int yields() const { return yields_; }

 private:
  std::deque<std::function<void()>> pending_, modal_;
  forms::PicturePtr screen_;
  int yields_ = 0;
};

// A program run the program asked for.
struct ProgramRun {
  std::vector<std::string> argv;
  int timeoutSeconds = 0;
  std::filesystem::path output;
};

// Records the programs started and run, and the quits. A detached start
// runs nothing. A run is answered by the next answer a test queued, which
// gets the run and returns what the run returns (with the reason in
// *error when given); without one the real program runs, so the peer runs
// of the office program still happen.
//
//   h.process().answerRun(testsupport::RecordingProcess::fails("程序运行超时"));
class RecordingProcess : public forms::ProcessService {
 public:
  using RunAnswer = std::function<bool(const ProgramRun& run, std::string* error)>;
  bool startDetached(const std::string& program, const std::vector<std::string>& args) override {
    started.push_back(program);
    return startSucceeds;
  }
  bool runAndWait(const std::vector<std::string>& argv, int timeoutSeconds, std::string* error,
                  const std::filesystem::path& output) override;
  void quit() override { ++quits; }

  void answerRun(RunAnswer answer) { answers_.push_back(std::move(answer)); }
  // An answer that fails with `reason`.
  static RunAnswer fails(std::string reason);

  std::vector<std::string> started;
  bool startSucceeds = true;
  std::vector<ProgramRun> runs;
  int quits = 0;

 private:
  std::deque<RunAnswer> answers_;
};

class MapSettings : public forms::SettingsService {
 public:
  std::string value(const std::string& key, const std::string& fallback) const override {
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
  }
  std::map<std::string, std::string> values;
};

// A shell command run for a test peer (an outside program that reads what
// the program wrote): its exit code and its output, error output included.
struct ShellResult {
  int code = -1;
  std::string out;
};
ShellResult runShell(const std::string& command);
// The exit code of a child process of the test; -1 when it did not end by
// itself within the deadline (it is killed then) or ended by a signal.
int reapChild(pid_t child, std::chrono::seconds deadline);
// Forks `count` children that start together: each waits until all are
// made, then runs body(k) (k = 0 … count-1) and exits with its result.
std::vector<pid_t> forkTogether(int count, const std::function<int(int)>& body);
// A text quoted for the shell as one word.
std::string shellQuoted(const std::string& text);
// LibreOffice run headless for a test, with a new profile of its own in
// `profile` (written here as the page-number pass writes its own, so the
// start skips the first-start self-test): the program and its first
// arguments, to which the test adds its conversion. `recalculating`: the
// profile recalculates workbooks when it loads them (by default LibreOffice
// keeps the values another program stored).
std::vector<std::string> officeArguments(const std::filesystem::path& profile, bool recalculating = false);
// The same as the start of a shell command.
std::string officeCommand(const std::filesystem::path& profile, bool recalculating = false);

// A temporary folder removed at the end of the test.
class TempDir {
 public:
  explicit TempDir(const std::string& tag = "aridex");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The headless program with a temporary drive D: (setting "driveD") and a
// temporary program folder (setting "programFolder").
class HeadlessProgram {
 public:
  explicit HeadlessProgram(std::string title = "Aridex软件");
  ~HeadlessProgram();

  forms::Program& program() { return *program_; }
  ScriptedDialogs& dialogs() { return *dialogs_; }
  ManualClock& clock() { return *clock_; }
  HeadlessView& view() { return *view_; }
  RecordingProcess& process() { return *process_; }
  MapSettings& settings() { return *settings_; }
  const std::filesystem::path& driveD() const { return drive_.path(); }
  const std::filesystem::path& programFolder() const { return programFolder_.path(); }

 private:
  std::shared_ptr<ScriptedDialogs> dialogs_;
  std::shared_ptr<ManualClock> clock_;
  std::shared_ptr<HeadlessView> view_;
  std::shared_ptr<RecordingProcess> process_;
  std::shared_ptr<MapSettings> settings_;
  TempDir drive_;
  TempDir programFolder_;
  std::unique_ptr<forms::Program> program_;
};

}  // namespace testsupport
