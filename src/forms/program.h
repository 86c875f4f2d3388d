#pragma once
// The program: owns the windows and the services.
//
// program.form<F>() returns the window, creating it with its design values
// and running its Form_Load the first time anything refers to it. unload
// runs Form_QueryUnload and Form_Unload; a cancel keeps the window,
// otherwise it is taken out at once (the next reference creates a fresh one)
// and destroyed once nothing of it can still be running.

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "forms/form.h"
#include "forms/services.h"

namespace forms {

class Program {
 public:
  explicit Program(ProgramServices services, std::string title = "Aridex软件");
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  template <class F>
  F& form() {
    const std::type_index key(typeid(F));
    if (Form* f = find(key)) return static_cast<F&>(*f);
    auto owned = std::make_unique<F>(*this);
    F& ref = *owned;
    adopt(key, std::move(owned));
    return ref;
  }
  template <class F>
  bool isLoaded() const {
    return find(std::type_index(typeid(F))) != nullptr;
  }
  // The window when loaded, nullptr otherwise (does not load it).
  template <class F>
  F* ifLoaded() const {
    return static_cast<F*>(find(std::type_index(typeid(F))));
  }
  template <class F>
  bool unload() {
    Form* f = find(std::type_index(typeid(F)));
    return f ? unload(*f) : true;
  }
  // Returns true when the window was unloaded, false when a handler cancelled.
  bool unload(Form& f, int mode = kClosedByCode);

  // Loaded windows in load order.
  std::vector<Form*> loadedForms() const;

  // What the program keeps beyond its windows' lives (a window is destroyed
  // once it unloads): one T for the program, value-initialised the first
  // time it is asked for, destroyed with the program.
  template <class T>
  T& kept() {
    const std::type_index key(typeid(T));
    for (const Kept& k : kept_)
      if (k.key == key) return *static_cast<T*>(k.object.get());
    auto owned = std::make_shared<T>();
    T& ref = *owned;
    kept_.push_back(Kept{key, std::move(owned)});
    return ref;
  }

  // Let pending timers and queued events run once: a long run yields to the
  // message loop.
  void doEvents();
  // Modal message box; an empty title shows the program's title.
  int msgBox(const std::string& text, int style = kOkOnly, const std::string& title = {});
  std::string inputBox(const std::string& prompt, const std::string& title = {}, const std::string& def = {});
  std::string fileDialog(const FileDialogRequest& request);

  const std::string& title() const { return title_; }
  DialogService& dialogs() const { return *services_.dialogs; }
  ClockService& clock() const { return *services_.clock; }
  ViewService* view() const { return services_.view.get(); }
  ProcessService& process() const { return *services_.process; }
  const SettingsService& settings() const { return *services_.settings; }
  void setView(std::shared_ptr<ViewService> view) { services_.view = std::move(view); }

  // Active window among the program's own windows.
  Form* activeForm() const { return active_; }
  void activate(Form& f);
  Control* focusedControl() const { return focus_; }
  void setFocus(Control& c);
  // The text box the user is editing (typed into and not yet done with).
  TextBox* editingBox() const { return editing_; }
  // Ends the edit of that box unless it is `next` (the control that takes
  // the input now): its kept rewrite is made and EditDone runs.
  void finishEditing(const Control* next = nullptr);

  // End the process in order (hidden windows included).
  void endProcess();
  bool ending() const { return ending_; }

  // Handlers running right now, in all windows.
  int handlerDepth() const { return depth_; }
  // Destroy unloaded windows once no handler runs.
  void collect();

 private:
  friend class HandlerScope;
  friend class Form;
  friend class Control;
  friend class TextBox;
  Form* find(std::type_index key) const;
  void adopt(std::type_index key, std::unique_ptr<Form> f);
  void deactivateOnHide(Form& f, bool raiseDeactivate);
  void forgetControl(Control* c);

  struct Entry {
    std::type_index key;
    std::unique_ptr<Form> form;
  };
  struct Kept {
    std::type_index key;
    std::shared_ptr<void> object;
  };
  ProgramServices services_;
  std::string title_;
  std::vector<Kept> kept_;  // before the windows, so it outlives them
  std::vector<Entry> forms_;
  std::vector<std::unique_ptr<Form>> graveyard_;
  std::vector<Form*> activation_;  // most recent last
  Form* active_ = nullptr;
  Control* focus_ = nullptr;
  TextBox* editing_ = nullptr;
  int depth_ = 0;
  bool ending_ = false;
};

}  // namespace forms
