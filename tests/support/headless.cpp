#include "support/headless.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

#include "platform/document/office.h"
#include "platform/document/pagination.h"
#include "platform/process.h"

namespace testsupport {

int ScriptedDialogs::msgBox(const std::string& text, int style, const std::string& title) {
  int answer;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  } else {
    int buttons = style & 7;
    answer = buttons == forms::kYesNo || buttons == forms::kYesNoCancel ? forms::kAnswerYes
             : buttons == forms::kRetryCancel                           ? forms::kAnswerRetry
                                                                        : forms::kAnswerOk;
  }
  messages_.push_back({text, style, title, answer});
  if (!during_.empty()) {
    auto f = std::move(during_.front());
    during_.pop_front();
    f();
  }
  return answer;
}

std::string ScriptedDialogs::inputBox(const std::string& prompt, const std::string& title, const std::string& def) {
  std::string a;
  if (!inputs_.empty()) {
    a = inputs_.front();
    inputs_.pop_front();
  }
  inputLog_.push_back({prompt, 0, title, 0});
  return a;
}

std::string ScriptedDialogs::fileDialog(const forms::FileDialogRequest& request) {
  std::string a;
  if (!files_.empty()) {
    a = files_.front();
    files_.pop_front();
  }
  fileLog_.push_back({request, a});
  return a;
}

const ShownMessage& ScriptedDialogs::last() const {
  if (messages_.empty()) throw std::logic_error("no message box was shown");
  return messages_.back();
}

std::vector<std::string> ScriptedDialogs::texts() const {
  std::vector<std::string> v;
  for (auto& m : messages_) v.push_back(m.text);
  return v;
}

ManualClock::ManualClock() : wallStart_(std::chrono::system_clock::now()) {}

forms::ClockService::TimerId ManualClock::startTimer(int intervalMs, std::function<void()> tick) {
  TimerId id = next_++;
  timers_[id] = Entry{intervalMs, nowMs_ + intervalMs, seq_++, std::make_shared<std::function<void()>>(std::move(tick))};
  return id;
}

void ManualClock::stopTimer(TimerId id) { timers_.erase(id); }

std::chrono::system_clock::time_point ManualClock::now() { return wallStart_ + std::chrono::milliseconds(nowMs_); }

void ManualClock::advance(std::int64_t ms) {
  std::int64_t target = nowMs_ + ms;
  for (;;) {
    // the earliest due timer (ties by start order)
    auto best = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.due > target) continue;
      if (best == timers_.end() || it->second.due < best->second.due ||
          (it->second.due == best->second.due && it->second.seq < best->second.seq))
        best = it;
    }
    if (best == timers_.end()) break;
    nowMs_ = best->second.due;
    best->second.due += best->second.interval > 0 ? best->second.interval : 1;
    best->second.seq = seq_++;
    auto tick = best->second.tick;  // the tick may stop or restart its timer
    (*tick)();
  }
  nowMs_ = target;
}

void HeadlessView::processEvents() {
  ++yields_;
  std::deque<std::function<void()>> now;
  now.swap(pending_);
  for (auto& f : now) f();
}

void HeadlessView::runModal(forms::Form&) {
  std::deque<std::function<void()>> now;
  now.swap(modal_);
  for (auto& f : now) f();
}

forms::PicturePtr HeadlessView::capture(forms::Form& f, const forms::Control* area) {
  double w = area ? area->width() : f.scaleWidthClient();
  double h = area ? area->height() : f.scaleHeightClient();
  return forms::makePicture(static_cast<int>(w / 15), static_cast<int>(h / 15),
                            0xFF000000u | forms::resolveColor(f.backColor()), f.name());
}

bool RecordingProcess::runAndWait(const std::vector<std::string>& argv, int timeoutSeconds, std::string* error,
                                  const std::filesystem::path& output) {
  runs.push_back({argv, timeoutSeconds, output});
  if (answers_.empty()) return platform::runProgram(argv, timeoutSeconds, error, output);
  const RunAnswer answer = std::move(answers_.front());
  answers_.pop_front();
  return answer(runs.back(), error);
}

RecordingProcess::RunAnswer RecordingProcess::fails(std::string reason) {
  return [reason = std::move(reason)](const ProgramRun&, std::string* error) {
    if (error) *error = reason;
    return false;
  };
}

ShellResult runShell(const std::string& command) {
  ShellResult r;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = ::pclose(p);
  r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

int reapChild(pid_t child, std::chrono::seconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<pid_t> forkTogether(int count, const std::function<int(int)>& body) {
  int start[2];
  if (::pipe(start) != 0) throw std::runtime_error("cannot make a pipe");
  std::vector<pid_t> children;
  for (int k = 0; k < count; ++k) {
    const pid_t child = ::fork();
    if (child < 0) break;
    if (child == 0) {
      ::close(start[1]);
      char c;
      if (::read(start[0], &c, 1) != 0) _exit(3);  // all go at once, when the pipe closes
      _exit(body(k));
    }
    children.push_back(child);
  }
  ::close(start[0]);
  ::close(start[1]);
  return children;
}

std::string shellQuoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::vector<std::string> officeArguments(const std::filesystem::path& profile, bool recalculating) {
  std::string office = platform::docx::findProgram("soffice");
  if (office.empty()) office = "soffice";  // the run fails and says so
  std::vector<platform::docx::OfficeSetting> settings;
  if (recalculating) settings.push_back({"/org.openoffice.Office.Calc/Formula/Load", "OOXMLRecalcMode", "0"});
  if (!platform::docx::writeOfficeProfile(profile, platform::docx::officeVersion(office), settings))
    throw std::runtime_error("cannot write the office profile " + profile.string());
  return {office, platform::docx::officeProfileArgument(profile), "--headless", "--norestore"};
}

std::string officeCommand(const std::filesystem::path& profile, bool recalculating) {
  std::string command;
  for (const std::string& a : officeArguments(profile, recalculating)) {
    if (!command.empty()) command += ' ';
    command += shellQuoted(a);
  }
  return command;
}

TempDir::TempDir(const std::string& tag) {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (int i = 0; i < 100; ++i) {
    auto p = base / (tag + "-" + std::to_string(rd()) + std::to_string(i));
    std::error_code ec;
    if (std::filesystem::create_directory(p, ec)) {
      path_ = p;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

HeadlessProgram::HeadlessProgram(std::string title)
    : dialogs_(std::make_shared<ScriptedDialogs>()),
      clock_(std::make_shared<ManualClock>()),
      view_(std::make_shared<HeadlessView>()),
      process_(std::make_shared<RecordingProcess>()),
      settings_(std::make_shared<MapSettings>()),
      drive_("aridex-d"),
      programFolder_("aridex-prog") {
  settings_->values["driveD"] = drive_.path().string();
  settings_->values["programFolder"] = programFolder_.path().string();
  settings_->values["workbookPassword"] = "KWQPZM708193";
  settings_->values["edition"] = "public";
  forms::ProgramServices s{dialogs_, clock_, view_, process_, settings_};
  program_ = std::make_unique<forms::Program>(std::move(s), std::move(title));
}

HeadlessProgram::~HeadlessProgram() { program_.reset(); }

}  // namespace testsupport
