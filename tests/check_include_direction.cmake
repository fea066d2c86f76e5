# Fails when a file under SOURCE_DIR/src includes from a room above its own. Each room names the
# rooms it may include from (itself always); a room not listed is not checked.
cmake_minimum_required(VERSION 3.25)
set(below_io)
set(below_xml io)
set(below_canvas io)
set(below_resources)
set(below_model io xml canvas formats)
set(below_formats io xml canvas model)
set(below_host resources canvas)
set(below_host/qt host resources canvas io)
set(below_layers host resources canvas model formats xml io)
set(below_document layers ${below_layers})
set(below_view document ${below_document})
set(below_propsheets view ${below_view})
set(below_app propsheets host/qt ${below_propsheets})
set(below_cli view ${below_view})

# Upward includes still being taken apart, one "file -> included header" each. Remove a line when
# its include goes; never add one.
set(exceptions
  "layers/animationlayer.cpp -> document/gessodoc.h"
  "layers/animationlayer.cpp -> view/gessoview.h"
  "layers/bitmaplayer.cpp -> document/gessodoc.h"
  "layers/bitmaplayer.cpp -> propsheets/sheets.h"
  "layers/bitmaplayer.cpp -> view/gessoview.h"
  "layers/maplayer.cpp -> document/gessodoc.h"
  "layers/maplayer.cpp -> propsheets/sheets.h"
  "layers/maplayer.cpp -> view/gessoview.h"
  "layers/palettebarlayer.cpp -> document/gessodoc.h"
)
if(EXCEPTIONS_OFF)
  set(exceptions)
endif()

function(room_of relative out)
  if(relative MATCHES "^host/qt/")
    set(${out} host/qt PARENT_SCOPE)
  elseif(relative MATCHES "^([a-z]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(offenders)
set(used)
foreach(f ${files})
  room_of(${f} room)
  if(NOT DEFINED below_${room})
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    room_of(${header} target)
    if(target STREQUAL room OR target IN_LIST below_${room})
      continue()
    endif()
    set(pair "${f} -> ${header}")
    if(pair IN_LIST exceptions)
      list(APPEND used "${pair}")
      continue()
    endif()
    list(APPEND offenders "${pair} (${room} may not include from ${target})")
  endforeach()
endforeach()

# An exception whose include has gone must leave the list, so the list only shrinks.
set(stale)
foreach(e ${exceptions})
  if(NOT e IN_LIST used)
    list(APPEND stale "${e}")
  endif()
endforeach()

if(offenders OR stale)
  list(JOIN offenders "\n  " o)
  list(JOIN stale "\n  " s)
  message(FATAL_ERROR "Includes that point up:\n  ${o}\nExceptions whose include has gone:\n  ${s}")
endif()
