// Frames, and the lines and shapes drawn on a window.

#include "desktop/ControlViews.h"

#include <QPainter>
#include <algorithm>

#include "desktop/TextLayout.h"

namespace desktop {

namespace {

class FrameView : public MouseForwarding<QWidget> {
 public:
  FrameView(DesktopView& v, forms::Frame& c) : MouseForwarding(v, c, WindowedLayer) { setAutoFillBackground(true); }

 protected:
  void syncKind() override {
    auto* f = static_cast<forms::Frame*>(control());
    caption_ = qs(f->caption());
    border_ = f->borderStyle() == 1;
  }
  void paintEvent(QPaintEvent*) override {
    // Without a border the frame shows neither its line nor its caption.
    if (!border_) return;
    // The line runs through the middle of the caption's em box.
    QPainter p(this);
    const EmBox em = emBox(font());
    int top = em.size / 2;
    QRect r = rect().adjusted(0, top, -1, -1);
    p.setPen(QColor(220, 220, 220));
    p.drawRect(r.translated(1, 1));
    p.setPen(QColor(160, 160, 160));
    p.drawRect(r);
    if (!caption_.isEmpty()) {
      QString shown = withoutMnemonics(caption_);
      int w = QFontMetrics(font()).horizontalAdvance(shown);
      QRect tr(8, 0, w + 4, em.size);
      p.fillRect(tr, palette().color(QPalette::Window));
      p.setPen(palette().color(QPalette::WindowText));
      p.setFont(font());
      drawText(p, tr, Qt::AlignCenter, shown, false);
    }
  }

 private:
  QString caption_;
  bool border_ = true;
};

class LineView : public QWidget, public ControlView {
 public:
  LineView(DesktopView& v, forms::LineControl& c) : QWidget(v.containerWidget(c)), ControlView(v, c, DrawnLayer) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  QWidget* widget() override { return this; }

 protected:
  void syncKind() override {}
  void paintEvent(QPaintEvent*) override {
    auto* l = static_cast<forms::LineControl*>(control());
    if (!l) return;
    QPainter p(this);
    QPoint o = geometry().topLeft();
    p.setPen(QPen(qtColor(l->borderColor), std::max(1, l->borderWidth)));
    p.drawLine(QPoint(px(l->x1), px(l->y1)) - o, QPoint(px(l->x2), px(l->y2)) - o);
  }
};

class ShapeView : public QWidget, public ControlView {
 public:
  ShapeView(DesktopView& v, forms::Shape& c) : QWidget(v.containerWidget(c)), ControlView(v, c, DrawnLayer) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  QWidget* widget() override { return this; }

 protected:
  void syncKind() override {}
  void paintEvent(QPaintEvent*) override {
    auto* s = static_cast<forms::Shape*>(control());
    if (!s) return;
    QPainter p(this);
    int bw = std::max(1, s->borderWidth);
    p.setPen(QPen(qtColor(s->borderColor), bw));
    p.setBrush(s->fillStyle == 0 ? QBrush(qtColor(s->fillColor)) : Qt::NoBrush);
    QRect r = rect().adjusted(bw / 2, bw / 2, -(bw + 1) / 2, -(bw + 1) / 2);
    if (s->shape == 3 || s->shape == 5) {  // circle, rounded square: square areas
      int d = std::min(r.width(), r.height());
      r = QRect(r.x() + (r.width() - d) / 2, r.y() + (r.height() - d) / 2, d, d);
    }
    switch (s->shape) {
      case 2:
      case 3:
        p.drawEllipse(r);
        break;
      case 4:
      case 5:
        p.drawRoundedRect(r, 8, 8);
        break;
      default:
        p.drawRect(r);
        break;
    }
  }
};

}  // namespace

ControlView* makeFrameView(DesktopView& v, forms::Frame& c) { return new FrameView(v, c); }
ControlView* makeLineView(DesktopView& v, forms::LineControl& c) { return new LineView(v, c); }
ControlView* makeShapeView(DesktopView& v, forms::Shape& c) { return new ShapeView(v, c); }

}  // namespace desktop
