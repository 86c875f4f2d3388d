#include "shell/Launcher.h"

#include "forms/messages.h"
#include "loads/Form14.h"
#include "loads/Form33.h"
#include "schemes/Form37.h"
#include "shell/Form1.h"
#include "shell/Form30.h"

namespace aridex {

void chooseSelectionMethod(forms::Program& p, LaunchStyle style) {
  const int answer = p.msgBox(forms::msg::methodQuestion, forms::kYesNo, forms::msg::methodTitle);
  p.doEvents();
  if (answer == forms::kAnswerYes) {
    Form14& weather = p.form<Form14>();
    weather.show();
    if (style.editionIcon) weather.setIcon(editionIcon(p));
    weather.Command1.setVisible(true);
    setFlag(p, flag::Form14, true);
  } else {
    launchTool<Form33>(p, flag::Form33, style);
  }
}

void openWeatherLookup(forms::Program& p, LaunchStyle style) {
  Form14& weather = p.form<Form14>();
  weather.show();
  if (style.editionIcon) weather.setIcon(editionIcon(p));
  weather.Command1.setVisible(false);
  weather.Command2.setVisible(false);
  setFlag(p, flag::Form14, true);
}

void openDocumentMode(forms::Program& p, LaunchStyle style) {
  // A project store already open in project mode may hold an unsaved
  // project, which document mode would drop on close without asking: it is
  // only brought forward.
  if (Form37* open = p.ifLoaded<Form37>(); open && open->visible() && open->Text4.text() == "0") {
    open->show();
    return;
  }
  setFlag(p, flag::Form37, true);
  p.form<Form1>().Label2.setVisible(false);
  Form37& store = p.form<Form37>();
  store.show();
  if (style.editionIcon) store.setIcon(editionIcon(p));
  store.Command1.setEnabled(false);
  store.Command2.setEnabled(false);
  store.Command7.setEnabled(false);
  store.Text4.setText("1");
}

void openWebView(forms::Program& p, const std::string& address) {
  Form30& web = p.form<Form30>();
  web.show();
  web.WebBrowser1.navigate(address);
}

}  // namespace aridex
