#pragma once
// The text layout of the windows. The windows were laid out for a face
// whose line is one em high (SimSun); the CJK faces installed here carry a
// taller ascent and descent (Noto CJK: 1.16 + 0.29 em), by which a control
// as high as its text would cut the bottom of every glyph. So every
// caption, box line, list line and printed text is placed by the
// ideographic em box of the face: a line is the font's pixel size high and
// its baseline lies 0.88 em below the line's top. The font sizes stay as
// the windows give them.
//
// SimSun's ideographs leave a pixel or two of their em box empty, those
// installed here fill it; so lines of a block (a wrapped
// caption, a list) are set apart by a leading of 1 to 3 px, as much as the
// control's height lets them have.

#include <QFont>
#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>

class QFontMetricsF;
class QPainter;

namespace desktop {

struct EmBox {
  int size = 0;     // the line's height: the font's pixel size
  int ascent = 0;   // the baseline below the line's top: 0.88 em, rounded
  int leading = 0;  // the gap between two lines of a block: 0.15 em, 1 to 3 px
};
EmBox emBox(const QFont& f);

// The leading of a block of `lines` lines in `height` pixels: the em box's
// own where the block has room for it, less where it has not (none where
// even the lines alone do not fit).
int blockLeading(const EmBox& em, int lines, int height);
// The height of such a block.
int blockHeight(const EmBox& em, int lines, int leading);

// The lines of a list box whose lines show in `height` pixels: as many as
// lines one em high would give (the count the window's height was made
// for), set a leading of at least 1 px apart: at the font's own size where
// they fit so, else drawn a pixel smaller within the pitch the height gives
// (as SimSun leaves its pixel inside the em box), else one
// line less at a time; the pitch from line to line, the em box's place in
// its line (the leading split above and below it) and the pixel size the
// lines are drawn at.
struct ListLines {
  int rows = 1;
  int pitch = 1;
  int top = 0;
  int glyph = 1;
};
ListLines listLines(const EmBox& em, int height);

// The horizontal scale at which a line of `advance` pixels fits `room`: 1
// where it fits; down to 0.8 where it runs past, as a line does that
// SimSun filled, whose Latin letters and digits are narrower than the
// installed faces'; 1 again where even that is not enough (the line is
// cut where its control ends).
qreal condensing(qreal advance, qreal room);

// A caption without its mnemonic marks ("&&" shows one "&").
QString withoutMnemonics(const QString& text);

// The lines of a text: a new line at each line end and, when wrap is set,
// wherever the next word would run past width; lines break after blanks
// (which the line end swallows) and between two CJK characters, as Windows
// captions do, in a path only after its separators, and by the
// rules of Chinese text: no line starts with a closing mark ("，" "。" "、"
// "）" "》" "”" …) and none ends with an opening one ("（" "《" "“" …); such a
// mark goes to the next line with the character before it. A word wider than
// the line stays whole on its own line.
QStringList textLines(const QString& text, const QFont& font, int width, bool wrap);

// The text with the middle of the folder of its path (from the first "/"
// or drive letter to the text's end) shortened to "…" as far as needed for
// the text to take no more than maxLines lines of width; the file name and
// the folder's first name are always kept. The text itself when it fits or
// holds no path.
QString fitPath(const QString& text, const QFont& font, int width, int maxLines);

// The baseline of the first of `lines` lines placed in r by the vertical
// part of align (top, centre or bottom of the em boxes), the lines set
// `leading` apart.
int firstBaseline(const QRect& r, Qt::Alignment align, const EmBox& em, int lines, int leading = 0);

// Draws text in r with the painter's font and pen: lines as textLines
// gives them, each aligned by the horizontal part of align, the block by its
// vertical part, set apart by the leading the height leaves them. Where r
// has room for one line only, the text keeps to that line (cut at its end):
// the captions were made to fit one line of SimSun, whose Latin letters
// run narrower than the installed one's. A line in an area lower
// than its em box is placed by its ink, so that as much of it shows as the
// area holds.
void drawText(QPainter& p, const QRect& r, Qt::Alignment align, const QString& text, bool wrap);

// Draws as drawText does, the text's width scaled by scale (below 1: the
// text condensed to fit r, from r's left edge).
void drawCondensed(QPainter& p, const QRect& r, Qt::Alignment align, const QString& text, bool wrap, qreal scale);

// Draws one line in r as drawText does, condensed as condensing() allows
// where it runs past r (a pixel before r's right edge).
void drawLine(QPainter& p, const QRect& r, Qt::Alignment align, const QString& text);

// The size of text as drawText lays it out (wrap within width), its lines
// with their full leading.
QSize textSize(const QFont& font, const QString& text, int width, bool wrap);

// Text margins for a line edit whose contents rect is `contents`, so that
// the edit's own vertical centring puts the baseline of its line where the
// em box centred in `contents` has it; the edit clips to the contents minus
// these margins, which still holds the whole em box.
QMargins lineEditMargins(const QRect& contents, const QFont& font, const QString& text);

}  // namespace desktop
