#include "desktop/TextLayout.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace desktop {

EmBox emBox(const QFont& f) {
  int size = f.pixelSize();
  if (size <= 0) size = std::max(1, static_cast<int>(std::lround(f.pointSizeF() * 96.0 / 72.0)));
  // The baseline at 0.88 em to the nearest pixel, but never so high that
  // the top of an ideograph (0.86 em above the baseline in these faces)
  // would leave the line.
  const int ascent = std::max(static_cast<int>(std::lround(size * 0.88)), static_cast<int>(std::ceil(size * 0.86)));
  const int leading = std::clamp(static_cast<int>(std::lround(size * 0.15)), 1, 3);
  return {size, ascent, leading};
}

int blockHeight(const EmBox& em, int lines, int leading) {
  lines = std::max(1, lines);
  return lines * em.size + (lines - 1) * leading;
}

int blockLeading(const EmBox& em, int lines, int height) {
  if (lines <= 1) return em.leading;
  for (int l = em.leading; l > 0; --l)
    if (blockHeight(em, lines, l) <= height) return l;
  return 0;
}

ListLines listLines(const EmBox& em, int height) {
  // The leading lies above the line's em box (rounded up) and below it, so
  // the first line keeps off the list's border.
  auto fits = [&](int rows, int leading) { return rows * (em.size + leading) <= height; };
  const int made = std::max(1, height / std::max(1, em.size));
  for (int l = em.leading; l > 0; --l)
    if (fits(made, l)) return {made, em.size + l, (l + 1) / 2, em.size};
  // The count the height was made for, a pixel smaller (never below 0.85 em).
  const int pitch = height / made;
  for (int g = em.size - 1; g >= static_cast<int>(std::ceil(em.size * 0.85)); --g)
    if (pitch - g >= 1) return {made, pitch, (pitch - g + 1) / 2, g};
  for (int rows = made - 1; rows >= 1; --rows)
    for (int l = em.leading; l > 0; --l)
      if (fits(rows, l)) return {rows, em.size + l, (l + 1) / 2, em.size};
  return {1, std::max(1, em.size), 0, std::max(1, em.size)};
}

qreal condensing(qreal advance, qreal room) {
  if (advance <= room || room <= 0) return 1.0;
  const qreal scale = room / advance;
  return scale >= 0.8 ? scale : 1.0;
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

// Characters that break like ideographs: those of the CJK blocks and the
// quotes, ellipsis and dash of Chinese text.
bool breaksAsCjk(char32_t c) { return isCjk(c) || (c >= 0x2018 && c <= 0x201D) || c == 0x2026 || c == 0x2014; }

// Marks that never begin a line: closing brackets and quotes, the pause
// and stop marks, the signs that follow a number, and the second half of
// a doubled dash or ellipsis.
bool closesLine(char32_t c) {
  static constexpr std::u32string_view marks = U"，。、；：？！）》」』】〕〉〗〙〛”’…—～·％‰℃°々〃｝］｠．,.;:?!)]}%";
  return marks.find(c) != std::u32string_view::npos;
}

// Marks that never end a line: opening brackets and quotes, and the
// currency signs that precede a number.
bool opensLine(char32_t c) {
  static constexpr std::u32string_view marks = U"（《「『【〔〈〖〘〚“‘｛［｟([{￥＄$£";
  return marks.find(c) != std::u32string_view::npos;
}

bool isSeparator(char32_t c) { return c == U'/' || c == U'\\'; }

// Where the path of a text begins: a "/" or a drive letter with ":\" or
// ":/" at the text's start, after a blank or after a CJK character (the
// "：" of "文件已保存：…"); -1 without one.
long long pathStart(const std::u32string& t) {
  const std::size_t n = t.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t prev = i > 0 ? t[i - 1] : U' ';
    if (!(isBlank(prev) || isCjk(prev))) continue;
    const char32_t c = t[i];
    if (c == U'/' && i + 1 < n && !isBlank(t[i + 1])) return static_cast<long long>(i);
    if (((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) && i + 2 < n && t[i + 1] == U':' &&
        isSeparator(t[i + 2]))
      return static_cast<long long>(i);
  }
  return -1;
}

std::u32string ucs4(const QString& s) {
  const QList<uint> u = s.toUcs4();
  return std::u32string(u.begin(), u.end());
}

QString fromUcs4(const std::u32string& s) { return QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size())); }

// One paragraph broken into lines no wider than width (where it can be).
void breakParagraph(const std::u32string& text, const QFontMetricsF& fm, qreal width, QStringList& lines) {
  auto str = [&](std::size_t from, std::size_t to) {
    return QString::fromUcs4(text.data() + from, static_cast<qsizetype>(to - from));
  };
  auto trimmedEnd = [&](std::size_t from, std::size_t to) {
    while (to > from && isBlank(text[to - 1])) --to;
    return to;
  };
  // A path may break after each of its separators.
  const long long path = pathStart(text);
  // A line may break before i: after blanks, between two CJK characters
  // (the quotes, ellipsis and dash of Chinese text among them) outside the
  // path, after a separator of the path (whose names stay whole); never
  // before a closing mark or after an opening one.
  auto breakBefore = [&](std::size_t i) {
    const char32_t prev = text[i - 1], c = text[i];
    const bool inPath = path >= 0 && i > static_cast<std::size_t>(path);
    const bool opportunity = (isBlank(prev) && !isBlank(c)) || (!inPath && breaksAsCjk(prev) && breaksAsCjk(c)) ||
                             (inPath && i > static_cast<std::size_t>(path) + 1 && isSeparator(prev) && !isBlank(c));
    if (!opportunity || closesLine(c)) return false;
    // An opening mark before the blanks still holds to what follows.
    std::size_t j = i;
    while (j > 0 && isBlank(text[j - 1])) --j;
    return j == 0 || !opensLine(text[j - 1]);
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
    breakParagraph(ucs4(para), fm, width, lines);
  }
  return lines;
}

QString fitPath(const QString& text, const QFont& font, int width, int maxLines) {
  auto fits = [&](const QString& t) { return textLines(t, font, width, true).size() <= std::max(1, maxLines); };
  if (fits(text)) return text;
  const std::u32string t = ucs4(text);
  const long long start = pathStart(t);
  if (start < 0) return text;
  const std::u32string head = t.substr(0, static_cast<std::size_t>(start));
  const std::u32string path = t.substr(static_cast<std::size_t>(start));
  std::vector<std::size_t> seps;
  for (std::size_t i = 0; i < path.size(); ++i)
    if (isSeparator(path[i])) seps.push_back(i);
  // The root with the folder's first name, "…", then the folder's last
  // names as far as they fit, and the file name always.
  if (seps.size() < 3) return text;
  const std::u32string kept = head + path.substr(0, seps[1] + 1) + U"\u2026";
  QString shortened;
  for (std::size_t k = 2; k < seps.size(); ++k) {
    shortened = fromUcs4(kept + path.substr(seps[k]));
    if (fits(shortened)) break;
  }
  return shortened;
}

int firstBaseline(const QRect& r, Qt::Alignment align, const EmBox& em, int lines, int leading) {
  const int block = blockHeight(em, lines, leading);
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
  const int n = static_cast<int>(lines.size());
  const int leading = blockLeading(em, n, r.height());
  const QFontMetricsF fm(font);
  // An area lower than one em box holds its bottom: the faint top row of
  // the ideographs is what the line loses first.
  int baseline = n == 1 && r.height() < em.size ? r.top() + r.height() - em.size + em.ascent
                                                : firstBaseline(r, align, em, n, leading);
  for (const QString& line : lines) {
    qreal x = r.left();
    if (!line.isEmpty()) {
      const qreal w = fm.horizontalAdvance(line);
      if (align & Qt::AlignRight) x = r.left() + r.width() - w;
      else if (align & Qt::AlignHCenter) x = r.left() + std::floor((r.width() - w) / 2.0);
      p.drawText(QPointF(x, baseline), line);
    }
    baseline += em.size + leading;
  }
}

void drawCondensed(QPainter& p, const QRect& r, Qt::Alignment align, const QString& text, bool wrap, qreal scale) {
  if (scale >= 1.0) {
    drawText(p, r, align, text, wrap);
    return;
  }
  p.save();
  p.translate(r.left(), 0);
  p.scale(scale, 1.0);
  drawText(p, QRect(0, r.top(), static_cast<int>(std::ceil(r.width() / scale)), r.height()), align, text, wrap);
  p.restore();
}

void drawLine(QPainter& p, const QRect& r, Qt::Alignment align, const QString& text) {
  const qreal scale = condensing(QFontMetricsF(p.font()).horizontalAdvance(withoutMnemonics(text)), r.width() - 1);
  drawCondensed(p, r, align, text, false, scale);
}

QSize textSize(const QFont& font, const QString& text, int width, bool wrap) {
  const QStringList lines = textLines(text, font, width, wrap);
  const QFontMetricsF fm(font);
  qreal w = 0;
  for (const QString& line : lines) w = std::max(w, fm.horizontalAdvance(line));
  const EmBox em = emBox(font);
  return {static_cast<int>(std::ceil(w)), blockHeight(em, static_cast<int>(lines.size()), em.leading)};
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
