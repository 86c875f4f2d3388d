# cmake -DSOURCE_DIR=<src> -P check_part_includes.cmake
# The parts of the workbook layer are units of their own: no file of the
# shared strings, the part catalogue, the style sheet, the recalculation or
# the cell store reaches workbookimpl.h, directly or through the headers it
# includes (of the workbook layer, the zip package or any other of
# platform/), and none names WorkbookImpl: the cell store sees the workbook
# that holds its sheets only as its host (CellStoreHost in sheet.h).
cmake_minimum_required(VERSION 3.25)
set(units sharedstrings.h sharedstrings.cpp parts.h parts.cpp styles.h styles.cpp recalc.h recalc.cpp
          sheet.h cellstore.cpp)
set(faults)
foreach(unit ${units})
  set(todo platform/spreadsheet/${unit})
  set(seen)
  while(todo)
    list(POP_FRONT todo file)
    if(file IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${file})
    if(file STREQUAL "platform/spreadsheet/workbookimpl.h")
      list(APPEND faults "src/platform/spreadsheet/${unit} reaches workbookimpl.h")
      break()
    endif()
    if(NOT EXISTS ${SOURCE_DIR}/${file})
      message(FATAL_ERROR "no such file: src/${file}")
    endif()
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"platform/")
    foreach(include ${includes})
      string(REGEX MATCH "\"(platform/[^\"]+)\"" ignored "${include}")
      list(APPEND todo ${CMAKE_MATCH_1})
    endforeach()
  endwhile()
  file(STRINGS ${SOURCE_DIR}/platform/spreadsheet/${unit} naming REGEX "(^|[^A-Za-z0-9_])WorkbookImpl([^A-Za-z0-9_]|$)")
  if(naming)
    list(APPEND faults "src/platform/spreadsheet/${unit} names WorkbookImpl")
  endif()
endforeach()
if(faults)
  string(REPLACE ";" "\n" faults "${faults}")
  message(FATAL_ERROR "${faults}")
endif()
