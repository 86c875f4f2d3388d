// Web views: the page at the control's address, or the address itself where
// the build has no web engine.

#include "desktop/ControlViews.h"

#include <QLabel>
#include <QVBoxLayout>

#ifdef ARIDEX_HAVE_WEBENGINE
#include <QWebEngineView>
#endif

namespace desktop {

namespace {

class WebView : public QWidget, public ControlView {
 public:
  WebView(DesktopView& v, forms::WebBrowser& c) : QWidget(v.containerWidget(c)), ControlView(v, c, WindowedLayer) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
#ifdef ARIDEX_HAVE_WEBENGINE
    web_ = new QWebEngineView(this);
    layout->addWidget(web_);
#else
    label_ = new QLabel(this);
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_->setAutoFillBackground(true);
    layout->addWidget(label_);
#endif
  }
  QWidget* widget() override { return this; }

 protected:
  void syncKind() override {
    auto* b = static_cast<forms::WebBrowser*>(control());
    QString url = qs(b->locationURL());
    if (url == shown_) return;
    shown_ = url;
#ifdef ARIDEX_HAVE_WEBENGINE
    web_->load(QUrl::fromUserInput(url));
#else
    label_->setText(url);
#endif
  }

 private:
  QString shown_;
#ifdef ARIDEX_HAVE_WEBENGINE
  QWebEngineView* web_ = nullptr;
#else
  QLabel* label_ = nullptr;
#endif
};

}  // namespace

ControlView* makeWebView(DesktopView& v, forms::WebBrowser& c) { return new WebView(v, c); }

}  // namespace desktop
