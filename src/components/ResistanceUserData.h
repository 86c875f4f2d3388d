#pragma once
// The filter-grade defaults of the user-data workbook: worksheet "sheet1",
// rows 3 to 10 (G4, F5, F6, F7, F8, F9, H10, H11), columns B to F (outer
// length, outer width, bag length, bag count, rated initial resistance), as
// texts. Each call opens the working copy once with the workbook password and
// closes it before it returns; nothing is kept between calls.
//
// A save is a read-modify-write of a file that the document generator and
// the project window use too: it holds the advisory lock file beside the
// workbook for the whole operation and saves atomically. A second writer
// waits its turn; when the lock stays held it gives up saying that another
// program uses the file, with the file named, and changes nothing.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "forms/forms.h"
#include "platform/filelock.h"

namespace aridex {

using FilterGradeTexts = std::array<std::string, 5>;  // B, C, D, E, F

// Row 3 to 10 of the grade (exact, case-sensitive), 0 for any other text.
int filterGradeRow(std::string_view grade);

struct GradeResult {
  enum class Kind { Done, NoGrade, Failed } kind = Kind::Done;
  std::string message;  // for Failed: the text to show
  bool ok() const { return kind == Kind::Done; }
};

// Reads the grade's row. Without a matching grade nothing is read (NoGrade).
GradeResult readFilterGradeDefaults(forms::Program& p, std::string_view grade, FilterGradeTexts& out);
// Writes the texts as they stand into the grade's row and saves in place.
GradeResult writeFilterGradeDefaults(forms::Program& p, std::string_view grade, const FilterGradeTexts& in);

}  // namespace aridex
