// Fonts, colours, pictures and display lists.

#include <QPainter>
#include <cmath>

#include "desktop/DesktopView.h"

namespace desktop {

namespace {
bool isSerifFace(const std::string& name) {
  QString n = QString::fromStdString(name).trimmed().toLower();
  static const QStringList serif = {"宋体", "新宋体", "simsun", "nsimsun", "仿宋", "仿宋_gb2312", "fangsong",
                                    "楷体", "楷体_gb2312", "kaiti", "隶书", "lisu"};
  return serif.contains(n);
}
}  // namespace

QString familyFor(const forms::Font& f, FontRole role) {
  if (role == FontRole::Monospaced) return QStringLiteral("Noto Sans Mono CJK SC");
  // "隶书" has no installed face of its own: it takes the CJK serif.
  if (isSerifFace(f.name)) return QStringLiteral("Noto Serif CJK SC");
  return QStringLiteral("Noto Sans CJK SC");
}

QFont qtFont(const forms::Font& f, FontRole role) {
  QFont q(familyFor(f, role));
  // Points at 96 dpi, as the windows were laid out.
  int pixels = std::max(1, static_cast<int>(std::lround(f.size * 96.0 / 72.0)));
  // A Chinese character is exactly two blanks wide only at an even size.
  if (role == FontRole::Monospaced && pixels % 2 != 0) ++pixels;
  q.setPixelSize(pixels);
  q.setBold(f.bold);
  q.setItalic(f.italic);
  q.setUnderline(f.underline);
  q.setStrikeOut(f.strikethrough);
  if (role == FontRole::Monospaced) {
    q.setFixedPitch(true);
    q.setStyleHint(QFont::Monospace);
  }
  return q;
}

bool paddedWithBlanks(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  return text.find("  ", i) != std::string_view::npos;
}

QColor qtColor(forms::Color c) {
  forms::Color r = forms::resolveColor(c);
  return QColor(forms::redOf(r), forms::greenOf(r), forms::blueOf(r));
}

QImage qtImage(const forms::Picture& p) {
  if (p.width <= 0 || p.height <= 0 ||
      p.pixels.size() < static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height))
    return {};
  QImage img(reinterpret_cast<const uchar*>(p.pixels.data()), p.width, p.height, p.width * 4,
             QImage::Format_ARGB32);
  return img.copy();
}

forms::PicturePtr toPicture(const QImage& src, std::string source) {
  QImage img = src.convertToFormat(QImage::Format_ARGB32);
  auto p = std::make_shared<forms::Picture>();
  p->width = img.width();
  p->height = img.height();
  p->source = std::move(source);
  p->pixels.resize(static_cast<std::size_t>(p->width) * static_cast<std::size_t>(p->height));
  for (int y = 0; y < p->height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
    std::copy(row, row + p->width, p->pixels.begin() + static_cast<std::ptrdiff_t>(y) * p->width);
  }
  return p;
}

void paintDisplayList(QPainter& p, const std::vector<forms::DrawOp>& ops) {
  if (ops.empty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  auto at = [](double twips) { return std::floor(twips / 15.0); };
  for (const forms::DrawOp& op : ops) {
    QColor c = qtColor(op.color);
    int w = std::max(1, op.drawWidth);
    switch (op.kind) {
      case forms::DrawKind::Point: {
        double x = at(op.x1), y = at(op.y1);
        if (w == 1) {
          p.fillRect(QRectF(x, y, 1, 1), c);
        } else {
          p.setPen(Qt::NoPen);
          p.setBrush(c);
          p.drawEllipse(QRectF(x - w / 2.0 + 0.5, y - w / 2.0 + 0.5, w, w));
        }
        break;
      }
      case forms::DrawKind::Line: {
        p.setPen(QPen(c, w, Qt::SolidLine, w > 1 ? Qt::RoundCap : Qt::SquareCap, Qt::RoundJoin));
        p.drawLine(QPointF(at(op.x1), at(op.y1)), QPointF(at(op.x2), at(op.y2)));
        break;
      }
      case forms::DrawKind::Box: {
        QRectF r = QRectF(QPointF(at(op.x1), at(op.y1)), QPointF(at(op.x2), at(op.y2))).normalized();
        if (op.filled) p.fillRect(r.adjusted(0, 0, 1, 1), qtColor(op.fillColor));
        p.setPen(QPen(c, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        break;
      }
      case forms::DrawKind::Circle: {
        double r = op.radius / 15.0;
        p.setPen(QPen(c, w));
        p.setBrush(op.filled ? QBrush(qtColor(op.fillColor)) : Qt::NoBrush);
        p.drawEllipse(QPointF(op.x1 / 15.0, op.y1 / 15.0), r, r);
        break;
      }
      case forms::DrawKind::Text: {
        p.setFont(qtFont(op.font));
        p.setPen(c);
        p.drawText(QRectF(at(op.x1), at(op.y1), 32767, 32767), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                   QString::fromStdString(op.text));
        break;
      }
      case forms::DrawKind::Picture: {
        if (!op.picture) break;
        QRectF r = QRectF(QPointF(at(op.x1), at(op.y1)), QPointF(at(op.x2), at(op.y2))).normalized();
        p.drawImage(r, qtImage(*op.picture));
        break;
      }
    }
  }
  p.restore();
}

}  // namespace desktop
