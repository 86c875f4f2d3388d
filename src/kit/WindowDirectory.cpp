#include "kit/WindowDirectory.h"

#include <map>
#include <stdexcept>
#include <string>

namespace aridex {

namespace {
std::map<std::string, WindowLoader, std::less<>>& entries() {
  static std::map<std::string, WindowLoader, std::less<>> windows;
  return windows;
}
}  // namespace

void enterWindow(std::string_view name, WindowLoader load) { entries()[std::string(name)] = load; }

forms::Form& windowNamed(forms::Program& p, std::string_view name) {
  auto it = entries().find(name);
  if (it == entries().end()) throw std::logic_error("window not entered in the directory: " + std::string(name));
  forms::Form& f = it->second(p);
  if (f.name() != name) throw std::logic_error("window entered under another name: " + std::string(name));
  return f;
}

}  // namespace aridex
