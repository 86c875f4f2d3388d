#pragma once
// Everything a window needs.
#include "forms/color.h"
#include "forms/control.h"
#include "forms/form.h"
#include "forms/picture.h"
#include "forms/program.h"
#include "forms/services.h"
#include "forms/text.h"
