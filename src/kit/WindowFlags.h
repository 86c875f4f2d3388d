#pragma once
// The window flags of Form24 and the rules built on them: opening a window
// from a launcher, handing over from one window to another, the edition
// icon, and the close rule by which closing the last open window ends the
// program.

#include "forms/forms.h"

namespace aridex {

// Flag box numbers of Form24 (TextN).
namespace flag {
constexpr int Form1 = 1, Form25 = 2, Form12 = 3, Form13 = 4, Form14 = 5, Form15 = 6, Form17 = 7, Form18 = 8,
              Form23 = 9, Form2 = 10, Form3 = 11, Form4 = 12, Form5 = 13, Form6 = 14, Form27 = 15,
              form29 = 16, Form33 = 17, Form37 = 18, Form39 = 19, Form41 = 20, Form38 = 21;
// Wheel flags of the scrolling picture pages.
constexpr int WheelForm19 = 31, WheelForm20 = 32, WheelForm21 = 33, WheelForm22 = 34, WheelForm28 = 35,
              WheelForm40 = 36;
constexpr int Edition = 41;
}  // namespace flag

// The numeric value of Form24.TextN (its leading number) as a whole number.
int flagValue(forms::Program& p, int box);
// Whether Form24.TextN reads as the number 1 (a wheel flag or the edition
// switch counts as set only then).
bool flagIsSet(forms::Program& p, int box);
// Writes "1" or "0" into Form24.TextN.
void setFlag(forms::Program& p, int box, bool on);

// Shows the target (its load handler runs first when it is not loaded), then
// writes "1" into its flag. The launching window stays as it is.
void launchWindow(forms::Program& p, forms::Form& target, int targetFlag);
// Hand-over: the caller's flag "0", the caller hidden (not unloaded), the
// target shown with the edition icon and its flag "1".
void switchWindow(forms::Program& p, forms::Form& caller, int callerFlag, forms::Form& target, int targetFlag);
// When the edition switch Form24.Text41 reads 1, the shown window takes the
// edition launcher's icon.
void applyEditionIcon(forms::Program& p, forms::Form& shown);
// The edition launcher's icon (shared; reading it loads nothing).
forms::PicturePtr editionIcon(forms::Program& p);

// The close rule, the last step of the unload handler of every flagged
// window: the sum S of Text1 to Text30 is taken, then the own flag becomes
// "0"; when S is 1 the program ends in order (hidden windows included).
void endProcessIfLastWindow(forms::Program& p, int ownFlag);

}  // namespace aridex
