#pragma once
// The element and summary lines of the building load window's lists. Every
// field is right-aligned in its width with blanks (a value longer than its
// width is written whole); the lists show them in the fixed-width font.

#include <string>
#include <string_view>

namespace aridex::buildingload {

// An outer wall, roof or slab of the envelope list.
std::string outerEnvelopeLine(std::string_view number, std::string_view kind, std::string_view area,
                              std::string_view resistance, std::string_view k, std::string_view hour,
                              std::string_view maximum, std::string_view heat, std::string_view moisture,
                              std::string_view orientation);
// An inner wall: no hour and no orientation; its constant hourly load.
std::string innerWallLine(std::string_view number, std::string_view area, std::string_view resistance,
                          std::string_view k, std::string_view load, std::string_view heat,
                          std::string_view moisture);
std::string envelopeSummary(std::string_view area, std::string_view hour, std::string_view maximum,
                            std::string_view heat, std::string_view moisture);

std::string outerWindowLine(std::string_view number, std::string_view kind, std::string_view structure,
                            std::string_view area, std::string_view count, std::string_view hour,
                            std::string_view conduction, std::string_view solar, std::string_view maximum,
                            std::string_view heat, std::string_view moisture, std::string_view orientation);
std::string innerWindowLine(std::string_view number, std::string_view kind, std::string_view structure,
                            std::string_view area, std::string_view count, std::string_view maximum,
                            std::string_view heat, std::string_view moisture, std::string_view orientation);
std::string windowSummary(std::string_view area, std::string_view count, std::string_view hour,
                          std::string_view conduction, std::string_view solar, std::string_view maximum,
                          std::string_view heat, std::string_view moisture);

// A door of the door list, and the door total line: the blank runs count
// down from fixed widths and give no blank once a value fills its width.
std::string doorLine(std::string_view number, std::string_view type, std::string_view form,
                     std::string_view structure, std::string_view cooling, std::string_view heat,
                     std::string_view moisture);
std::string doorTotal(std::string_view cooling, std::string_view heat, std::string_view moisture);

}  // namespace aridex::buildingload
