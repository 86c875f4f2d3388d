#pragma once
// The one application object of a test program (offscreen unless a
// platform is set).

#include <QApplication>

namespace desktoptest {

inline QApplication& app() {
  static int argc = 1;
  static char name[] = "desktop_test";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!qApp) new QApplication(argc, argv);
  return *static_cast<QApplication*>(qApp);
}

}  // namespace desktoptest
