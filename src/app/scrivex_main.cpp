// Scrivex: its one window runs the whole generation from its load handler
// and unloads itself at the end; the exit status tells whether a document
// was saved (0) or the run stopped with a message (1).

#include <memory>

#include "desktop/Desktop.h"
#include "docgen/Form38.h"
#include "platform/leftovers.h"
#include "platform/settings.h"

int main(int argc, char** argv) {
  desktop::Desktop desk(argc, argv);
  auto settings = std::make_shared<platform::IniSettings>(platform::IniSettings::loadStandard());
  // What earlier runs ended by a kill left behind.
  platform::removeLeftovers(*settings);
  forms::Program program(desk.services(settings), "Scrivex");
  desk.attach(program);
  scrivex::Form38& f = program.form<scrivex::Form38>();
  if (program.isLoaded<scrivex::Form38>()) f.show();
  const int rc = desk.run();
  return rc != 0 ? rc : scrivex::exitCode(program);
}
