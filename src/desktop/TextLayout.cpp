#include "desktop/TextLayout.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace desktop {

EmBox emBox(const QFont& f) {
  int size = f.pixelSize();
  if (size <= 0) size = std::max(1, static_cast<int>(std::lround(f.pointSizeF() * 96.0 / 72.0)));
  // The baseline at 0.88 em to the nearest pixel, but never so high that
  // the top of an ideograph (0.86 em above the baseline in these faces)
  // would leave the line.
  const int ascent = std::max(static_cast<int>(std::lround(size * 0.88)), static_cast<int>(std::ceil(size * 0.86)));
  return {size, ascent};
}

QString withoutMnemonics(const QString& text) {
  if (!text.contains(QChar('&'))) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) == QChar('&')) {
      if (i + 1 < text.size() && text.at(i + 1) == QChar('&')) {
        out += QChar('&');
        ++i;
      }
      continue;
    }
    out += text.at(i);
  }
  return out;
}

namespace {

bool isCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// One paragraph broken into lines no wider than width (where it can be).
void breakParagraph(const std::u32string& text, const QFontMetricsF& fm, qreal width, QStringList& lines) {
  auto str = [&](std::size_t from, std::size_t to) {
    return QString::fromUcs4(text.data() + from, static_cast<qsizetype>(to - from));
  };
  auto trimmedEnd = [&](std::size_t from, std::size_t to) {
    while (to > from && isBlank(text[to - 1])) --to;
    return to;
  };
  // A line may break before i: after blanks, or between two CJK characters.
  auto breakBefore = [&](std::size_t i) {
    return (isBlank(text[i - 1]) && !isBlank(text[i])) || (isCjk(text[i - 1]) && isCjk(text[i]));
  };
  std::size_t start = 0;
  const std::size_t n = text.size();
  while (start < n) {
    // The longest run from start that fits, ending at a break.
    std::size_t lastBreak = start;  // a line may end before index lastBreak
    std::size_t i = start;
    bool broke = false;
    for (; i < n; ++i) {
      if (i > start && breakBefore(i)) lastBreak = i;
      if (fm.horizontalAdvance(str(start, trimmedEnd(start, i + 1))) > width && i > start) {
        std::size_t end = lastBreak > start ? lastBreak : std::string::npos;
        if (end == std::string::npos) {
          // A word wider than the line: whole, up to the next break.
          std::size_t j = i;
          while (j < n && !breakBefore(j)) ++j;
          end = j;
        }
        lines << str(start, trimmedEnd(start, end));
        start = end;
        while (start < n && isBlank(text[start])) ++start;
        broke = true;
        break;
      }
    }
    if (!broke) {
      lines << str(start, trimmedEnd(start, n));
      break;
    }
  }
}

}  // namespace

QStringList textLines(const QString& text, const QFont& font, int width, bool wrap) {
  QStringList lines;
  QString t = withoutMnemonics(text);
  t.remove(QChar('\r'));
  const QStringList paragraphs = t.split(QChar('\n'));
  if (!wrap) return paragraphs;
  const QFontMetricsF fm(font);
  for (const QString& para : paragraphs) {
    if (para.isEmpty() || fm.horizontalAdvance(para) <= width) {
      lines << para;
      continue;
    }
    const QList<uint> ucs = para.toUcs4();
    breakParagraph(std::u32string(ucs.begin(), ucs.end()), fm, width, lines);
  }
  return lines;
}

int firstBaseline(const QRect& r, Qt::Alignment align, const EmBox& em, int lines) {
  const int block = em.size * std::max(1, lines);
  int top = r.top();
  if (align & Qt::AlignBottom) top = r.top() + r.height() - block;
  else if (align & Qt::AlignVCenter) top = r.top() + (r.height() - block) / 2;
  return top + em.ascent;
}

void drawText(QPainter& p, const QRect& r, Qt::Alignment align, const QString& text, bool wrap) {
  const QFont& font = p.font();
  const EmBox em = emBox(font);
  // A control with room for one line keeps its caption on that line.
  const QStringList lines = textLines(text, font, r.width(), wrap && r.height() >= 2 * em.size);
  const QFontMetricsF fm(font);
  int baseline = firstBaseline(r, align, em, static_cast<int>(lines.size()));
  for (const QString& line : lines) {
    qreal x = r.left();
    if (!line.isEmpty()) {
      const qreal w = fm.horizontalAdvance(line);
      if (align & Qt::AlignRight) x = r.left() + r.width() - w;
      else if (align & Qt::AlignHCenter) x = r.left() + std::floor((r.width() - w) / 2.0);
      p.drawText(QPointF(x, baseline), line);
    }
    baseline += em.size;
  }
}

QSize textSize(const QFont& font, const QString& text, int width, bool wrap) {
  const QStringList lines = textLines(text, font, width, wrap);
  const QFontMetricsF fm(font);
  qreal w = 0;
  for (const QString& line : lines) w = std::max(w, fm.horizontalAdvance(line));
  return {static_cast<int>(std::ceil(w)), emBox(font).size * static_cast<int>(std::max<qsizetype>(1, lines.size()))};
}

QMargins lineEditMargins(const QRect& contents, const QFont& font, const QString& text) {
  // The edit centres a line of the face's own height F in the contents
  // less the margins, top at y + (h - F + 1) / 2, and puts the baseline the
  // face's ascent below.
  const QFontMetrics fm(font);
  const int F = std::max(fm.boundingRect(text).height(), fm.height());
  const EmBox em = emBox(font);
  const int baseline = firstBaseline(contents, Qt::AlignVCenter, em, 1);
  const int wantTop = baseline - fm.ascent();
  // What the clip must keep: the em box (and a row of edge shading).
  const int needTop = std::max(contents.top(), baseline - em.ascent - 1);
  const int needBottom = std::min(contents.top() + contents.height(), baseline - em.ascent + em.size + 1);
  QMargins best;
  int bestCost = -1;
  for (int t = -F; t <= F; ++t)
    for (int b = -F; b <= F; ++b) {
      const int y = contents.top() + t, h = contents.height() - t - b;
      if (h <= 0 || y + (h - F + 1) / 2 != wantTop) continue;
      if (y > needTop || y + h < needBottom) continue;
      // Least reach beyond the contents, then least shrink.
      const int cost = 8 * (std::max(0, -t) + std::max(0, -b)) + std::max(0, t) + std::max(0, b);
      if (bestCost < 0 || cost < bestCost) {
        bestCost = cost;
        best = QMargins(0, t, 0, b);
      }
    }
  return best;
}

}  // namespace desktop
