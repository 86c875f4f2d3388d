#pragma once
// What the three unit-selection windows share: the way back to the load
// window that routed to them, the hand-over to the scheme snapshot, the
// close of a design window, and the word on a run that cannot hold the room.

#include "forms/forms.h"

namespace aridex {

// "上一页"/"上一步": hide the window and clear its flag; show the
// traditional-method window when the load window's method flag reads 2,
// otherwise the load window, with its flag and the edition icon.
void showLoadWindow(forms::Program& p, forms::Form& own, int ownFlag);
// "导出": a project name that cannot name the picture folder is refused with
// its message and nothing changes; otherwise show Form34, write the scheme type (1 combined unit, 2 low-dew-point
// system, 3 air-handling unit) into Form34.Text163, press the matching
// capture button, clear the own flag, set the project window's flag, hide
// the start window's unit-selection entry and hide the own window.
void exportSchemeSnapshot(forms::Program& p, forms::Form& own, int ownFlag, int schemeType);
// The unload of a design window: empty the room tables, then the close rule.
void closeDesignWindow(forms::Program& p, int ownFlag);

// Said after "计算完成" when a completed run's supply air is wetter than the
// room's design moisture content (the figures stand).
inline constexpr const char* kSupplyTooWet = "送风含湿量高于房间要求，无法满足除湿要求";

}  // namespace aridex
