// Scrivex: its one window, then the event loop until the window is unloaded.

#include <memory>

#include "desktop/Desktop.h"
#include "docgen/Form38.h"
#include "platform/settings.h"

int main(int argc, char** argv) {
  desktop::Desktop desk(argc, argv);
  auto settings = std::make_shared<platform::IniSettings>(platform::IniSettings::loadStandard());
  forms::Program program(desk.services(settings), "Scrivex");
  desk.attach(program);
  scrivex::Form38& f = program.form<scrivex::Form38>();
  if (program.isLoaded<scrivex::Form38>()) f.show();
  return desk.run();
}
