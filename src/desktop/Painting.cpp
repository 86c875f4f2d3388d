// Fonts, colours, pictures and display lists.

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

#include "desktop/DesktopView.h"
#include "desktop/TextLayout.h"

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

namespace {

// Coordinates of an operation that no painter can place (a curve drawn for
// a pressure at which it has no value).
bool placeable(const forms::DrawOp& op) {
  return std::isfinite(op.x1) && std::isfinite(op.y1) && std::isfinite(op.x2) && std::isfinite(op.y2) &&
         std::fabs(op.x1) < 1e9 && std::fabs(op.y1) < 1e9 && std::fabs(op.x2) < 1e9 && std::fabs(op.y2) < 1e9 &&
         std::isfinite(op.radius) && op.radius < 1e9;
}

// The pixel of a position in twips (placeable positions only). The chart
// window reckons pixels the same way when it leaves out a dot that would
// repeat the pixel of the dot before it.
double at(double twips) {
  const double v = twips * (1.0 / 15.0);
  const double i = static_cast<double>(static_cast<long long>(v));
  return v < i ? i - 1 : i;
}

// Dots written straight into the pixels of an image: a dot of width w
// covers the w × w pixels around its pixel (one pixel when w is 1, the
// pixel and its right and lower neighbours when w is 2), a disc from width
// 4 on.
class DotWriter {
 public:
  explicit DotWriter(QImage& image)
      : bits_(image.bits()), stride_(image.bytesPerLine()), width_(image.width()), height_(image.height()),
        ratio_(image.devicePixelRatio()) {}
  void setColor(forms::Color c) {
    if (c == last_ && haveColor_) return;
    const forms::Color r = forms::resolveColor(c);
    argb_ = 0xFF000000u | (static_cast<std::uint32_t>(forms::redOf(r)) << 16) |
            (static_cast<std::uint32_t>(forms::greenOf(r)) << 8) | static_cast<std::uint32_t>(forms::blueOf(r));
    last_ = c;
    haveColor_ = true;
  }
  void dot(double px, double py, int w) {
    // Logical square [x0, x0 + w) × [y0, y0 + w), in device pixels.
    // px and py are whole pixels: the square starts w/2 pixels (rounded
    // down) before them.
    const int back = (w - 1) / 2;
    const int left = static_cast<int>((px - back) * ratio_), top = static_cast<int>((py - back) * ratio_);
    const int size = std::max(1, static_cast<int>(w * ratio_));
    const double rr = size * size / 4.0;
    for (int y = std::max(0, top); y < std::min(height_, top + size); ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(bits_ + static_cast<std::ptrdiff_t>(y) * stride_);
      for (int x = std::max(0, left); x < std::min(width_, left + size); ++x) {
        if (w >= 4) {
          const double dx = x - left + 0.5 - size / 2.0, dy = y - top + 0.5 - size / 2.0;
          if (dx * dx + dy * dy > rr) continue;
        }
        row[x] = argb_;
      }
    }
  }

 private:
  uchar* bits_;
  qsizetype stride_;
  int width_, height_;
  qreal ratio_;
  std::uint32_t argb_ = 0;
  forms::Color last_ = 0;
  bool haveColor_ = false;
};

// Paints ops[from, to) in one pass. Dots go straight into the image's
// pixels when there is one, otherwise to the painter in batches of one
// colour and width.
void paintOps(QPainter& p, QImage* image, const std::vector<forms::DrawOp>& ops, std::size_t from,
              std::size_t to) {
  std::optional<DotWriter> writer;
  if (image) writer.emplace(*image);
  std::vector<QPointF> run;
  forms::Color runColor = 0;
  int runWidth = 0;
  auto flushRun = [&] {
    if (run.empty()) return;
    QPen pen(qtColor(runColor));
    if (runWidth <= 1) {
      pen.setCosmetic(true);
      pen.setWidth(1);
      pen.setCapStyle(Qt::SquareCap);
    } else {
      pen.setWidth(runWidth);
      pen.setCapStyle(Qt::RoundCap);
    }
    p.setPen(pen);
    p.drawPoints(run.data(), static_cast<int>(run.size()));
    run.clear();
  };
  const forms::Font* lastFont = nullptr;
  for (std::size_t i = from; i < to; ++i) {
    const forms::DrawOp& op = ops[i];
    if (!placeable(op)) continue;
    const int w = std::max(1, op.drawWidth);
    if (op.kind == forms::DrawKind::Point) {
      if (writer) {
        writer->setColor(op.color);
        writer->dot(at(op.x1), at(op.y1), w);
        continue;
      }
      if (!run.empty() && (op.color != runColor || w != runWidth)) flushRun();
      runColor = op.color;
      runWidth = w;
      // A 1-pixel dot covers the pixel at its place; wider dots are centred
      // on that pixel's centre.
      const double shift = w == 1 ? 0.0 : 0.5;
      run.emplace_back(at(op.x1) + shift, at(op.y1) + shift);
      continue;
    }
    flushRun();
    QColor c = qtColor(op.color);
    switch (op.kind) {
      case forms::DrawKind::Point: break;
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
        p.setBrush(Qt::NoBrush);
        break;
      }
      case forms::DrawKind::Text: {
        if (!lastFont || !(lastFont->name == op.font.name && lastFont->size == op.font.size &&
                           lastFont->bold == op.font.bold && lastFont->italic == op.font.italic &&
                           lastFont->underline == op.font.underline &&
                           lastFont->strikethrough == op.font.strikethrough)) {
          p.setFont(qtFont(op.font));
          lastFont = &op.font;
        }
        // The text's line from the current point down, by the em box.
        p.setPen(c);
        p.drawText(QPointF(at(op.x1), at(op.y1) + emBox(p.font()).ascent), QString::fromStdString(op.text));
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
  flushRun();
}

// The painted picture of a surface's display list, kept between paints:
// while the surface is not cleared only the operations added since are
// painted onto it.
struct SurfaceImage {
  const forms::DrawSurface* surface = nullptr;
  std::uint64_t serial = 0;
  std::size_t painted = 0;
  QImage image;
  std::uint64_t used = 0;
};

}  // namespace

void paintDisplayList(QPainter& p, const std::vector<forms::DrawOp>& ops) {
  if (ops.empty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  paintOps(p, nullptr, ops, 0, ops.size());
  p.restore();
}

void renderDisplayList(QImage& image, const std::vector<forms::DrawOp>& ops, std::size_t from) {
  if (from >= ops.size()) return;
  // The pixels are taken before the painter opens, so that the dots and the
  // painter's work land in the same buffer.
  image.bits();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  paintOps(p, &image, ops, from, ops.size());
}

const QImage& displayListImage(const forms::DrawSurface& surface, QSize size, qreal ratio) {
  // A few surfaces are shown at a time; the least recently used entry makes room.
  static std::vector<SurfaceImage> cache(8);
  static std::uint64_t clock = 0;
  SurfaceImage* entry = nullptr;
  for (SurfaceImage& e : cache)
    if (e.surface == &surface) entry = &e;
  if (!entry) {
    entry = &cache.front();
    for (SurfaceImage& e : cache)
      if (e.used < entry->used) entry = &e;
    *entry = SurfaceImage{};
    entry->surface = &surface;
  }
  entry->used = ++clock;
  const std::vector<forms::DrawOp>& ops = surface.displayList();
  const QSize pixels(std::max(1, static_cast<int>(std::ceil(size.width() * ratio))),
                     std::max(1, static_cast<int>(std::ceil(size.height() * ratio))));
  if (entry->image.size() != pixels || entry->image.devicePixelRatio() != ratio ||
      entry->serial != surface.drawingSerial() || ops.size() < entry->painted) {
    if (entry->image.size() != pixels) entry->image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    entry->image.setDevicePixelRatio(ratio);
    entry->image.fill(Qt::transparent);
    entry->serial = surface.drawingSerial();
    entry->painted = 0;
  }
  if (entry->painted < ops.size()) {
    renderDisplayList(entry->image, ops, entry->painted);
    entry->painted = ops.size();
  }
  return entry->image;
}

void paintSurface(QPainter& p, const forms::DrawSurface& surface, QSize size) {
  if (surface.displayList().empty()) return;
  qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  p.drawImage(QPoint(0, 0), displayListImage(surface, size, ratio));
}

}  // namespace desktop
