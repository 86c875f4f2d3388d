#pragma once
// emptyRoomTables: the unit-selection windows and the project summary run
// it when they close. It deletes every room of the handbook window (Form12)
// and of the traditional window (Form33), one press of their "删除房间" at a
// time, for as many rooms as their count boxes say.

#include "forms/forms.h"

namespace aridex {

void emptyRoomTables(forms::Program& p);

}  // namespace aridex
