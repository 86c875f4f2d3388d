#pragma once
// The text layout of the windows. The windows were laid out for a face
// whose line is one em high (SimSun); the CJK faces installed here carry a
// taller ascent and descent (Noto CJK: 1.16 + 0.29 em), by which a control
// as high as its text would cut the bottom of every glyph. So every
// caption, box line, list line and printed text is placed by the
// ideographic em box of the face: a line is the font's pixel size high and
// its baseline lies 0.88 em below the line's top. The font sizes stay as
// the windows give them.

#include <QFont>
#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;

namespace desktop {

struct EmBox {
  int size = 0;    // the line's height: the font's pixel size
  int ascent = 0;  // the baseline below the line's top: 0.88 em, rounded
};
EmBox emBox(const QFont& f);

// A caption without its mnemonic marks ("&&" shows one "&").
QString withoutMnemonics(const QString& text);

// The lines of a text: a new line at each line end and, when wrap is set,
// wherever the next word would run past width; lines break after blanks
// (which the line end swallows) and between two CJK characters, as the
// original's captions do. A word wider than the line stays whole on its own
// line.
QStringList textLines(const QString& text, const QFont& font, int width, bool wrap);

// The baseline of the first of `lines` lines placed in r by the vertical
// part of align (top, centre or bottom of the em boxes).
int firstBaseline(const QRect& r, Qt::Alignment align, const EmBox& em, int lines);

// Draws text in r with the painter's font and pen: lines as textLines
// gives them, each aligned by the horizontal part of align, the block by its
// vertical part. Where r has room for one line only, the text keeps to that
// line (cut at its end): the captions were made to fit one line of the
// original's face, whose Latin letters run narrower than the installed one's.
void drawText(QPainter& p, const QRect& r, Qt::Alignment align, const QString& text, bool wrap);

// The size of text as drawText lays it out (wrap within width).
QSize textSize(const QFont& font, const QString& text, int width, bool wrap);

// Text margins for a line edit whose contents rect is `contents`, so that
// the edit's own vertical centring puts the baseline of its line where the
// em box centred in `contents` has it; the edit clips to the contents minus
// these margins, which still holds the whole em box.
QMargins lineEditMargins(const QRect& contents, const QFont& font, const QString& text);

}  // namespace desktop
