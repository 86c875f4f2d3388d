#pragma once
// The services the runtime calls out to. Tests replace them with scripted
// ones (tests/support); the desktop layer provides the real ones.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/picture.h"

namespace forms {

class Form;
class Control;

// Message box styles and answers, with the values of Windows message boxes.
enum MsgBoxStyle : int {
  kOkOnly = 0,
  kOkCancel = 1,
  kAbortRetryIgnore = 2,
  kYesNoCancel = 3,
  kYesNo = 4,
  kRetryCancel = 5,
  kCriticalIcon = 16,
  kQuestionIcon = 32,
  kExclamationIcon = 48,
  kInformationIcon = 64,
  kSystemModal = 4096
};
enum MsgBoxResult : int {
  kAnswerOk = 1,
  kAnswerCancel = 2,
  kAnswerAbort = 3,
  kAnswerRetry = 4,
  kAnswerIgnore = 5,
  kAnswerYes = 6,
  kAnswerNo = 7
};

struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::string initDir;   // native path
  std::string filter;    // "jpg文件 (*.jpg)|*.jpg"
  std::string fileName;  // proposed name
};

class DialogService {
 public:
  virtual ~DialogService() = default;
  // Modal; returns one of MsgBoxResult.
  virtual int msgBox(const std::string& text, int style, const std::string& title) = 0;
  // The typed text, or the empty text when cancelled.
  virtual std::string inputBox(const std::string& prompt, const std::string& title,
                               const std::string& defaultText) = 0;
  // The chosen native path, or the empty text when cancelled.
  virtual std::string fileDialog(const FileDialogRequest& request) = 0;
};

class ClockService {
 public:
  using TimerId = std::uint64_t;
  virtual ~ClockService() = default;
  // A periodic timer; `tick` runs every intervalMs until stopped.
  virtual TimerId startTimer(int intervalMs, std::function<void()> tick) = 0;
  virtual void stopTimer(TimerId id) = 0;
  // Local wall-clock time.
  virtual std::chrono::system_clock::time_point now() = 0;
  // Milliseconds of a monotonic clock.
  virtual std::int64_t tickCount() = 0;
};

// What draws the windows: nothing when headless, the Qt layer on a desktop.
class ViewService {
 public:
  virtual ~ViewService() = default;
  virtual void formShown(Form&) {}
  virtual void formHidden(Form&) {}
  virtual void formUnloaded(Form&) {}
  virtual void formChanged(Form&) {}
  virtual void controlChanged(Control&) {}
  virtual void controlRemoved(Control&) {}
  virtual void focusChanged(Control&) {}
  // Modal show: returns when the form is hidden or unloaded.
  virtual void runModal(Form&) {}
  // Let pending events (input, timers, painting) run once.
  virtual void processEvents() {}
  // The picture of one of the program's own windows (or of the area of one
  // of its controls); nullptr when it cannot be taken.
  virtual PicturePtr capture(Form&, const Control* area) { return nullptr; }
  // The whole screen as it is now, where this desktop lets the program grab
  // it (an X11 session); nullptr otherwise.
  virtual bool canCaptureScreen() { return false; }
  virtual PicturePtr captureScreen() { return nullptr; }
  // Text extent in twips for the control's font (an estimate when headless).
  virtual bool measureText(const std::string& text, const struct Font& font, double& widthTwips,
                           double& heightTwips) {
    return false;
  }
  // Screen size in twips.
  virtual double screenWidth() { return 1920 * 15.0; }
  virtual double screenHeight() { return 1080 * 15.0; }
};

class ProcessService {
 public:
  virtual ~ProcessService() = default;
  // Start a program detached; false when it could not be started.
  virtual bool startDetached(const std::string& program, const std::vector<std::string>& args) = 0;
  // Run a program (argv[0] its file, no shell) and wait at most
  // timeoutSeconds for its end; false with a reason in *error (when given)
  // when it cannot be started, fails or takes too long (it is then ended).
  // Its standard output and error are appended to `output` (created when
  // missing) or, when that is empty, discarded.
  virtual bool runAndWait(const std::vector<std::string>& argv, int timeoutSeconds, std::string* error,
                          const std::filesystem::path& output) = 0;
  // End this process in order, soon after the current handler returns.
  virtual void quit() = 0;
};

class SettingsService {
 public:
  virtual ~SettingsService() = default;
  virtual std::string value(const std::string& key, const std::string& fallback = {}) const = 0;
};

struct ProgramServices {
  std::shared_ptr<DialogService> dialogs;
  std::shared_ptr<ClockService> clock;
  std::shared_ptr<ViewService> view;  // may be empty (headless)
  std::shared_ptr<ProcessService> process;
  std::shared_ptr<SettingsService> settings;
};

}  // namespace forms
