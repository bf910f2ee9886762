# The layer rules, run as a test.
#   FILES   core files ("|"-separated): none may include a Qt Widgets, WebEngine or PrintSupport
#           header.
#   ROOT    a source tree whose first-level folders are the layers, LAYERS their order
#           ("|"-separated, ground floor first): a file includes only its own folder and the
#           folders before it.
set(bad "")

string(REPLACE "|" ";" files "${FILES}")
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "Qt(Widgets|WebEngine[A-Za-z]*|PrintSupport|PdfWidgets)/|<Q(Widget|Application|MainWindow|Dialog|MessageBox|FileDialog|WebEngine[A-Za-z]*|Printer|PrintDialog|PrintPreviewDialog|PdfView|PageSetupDialog|Action|Menu|MenuBar|ToolBar|Label|StatusBar|PushButton|LineEdit|ListWidget|TableView|TableWidget)>")
      string(APPEND bad "${f}: a core file includes a window header: ${line}\n")
    endif()
  endforeach()
endforeach()

if(ROOT)
  string(REPLACE "|" ";" layers "${LAYERS}")
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/*.h ${ROOT}/*.cpp)
  foreach(f ${sources})
    string(REGEX MATCH "^[^/]+" own "${f}")
    list(FIND layers "${own}" own_rank)
    if(own_rank EQUAL -1)
      continue()
    endif()
    file(STRINGS ${ROOT}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^/\"]+/")
    foreach(line ${lines})
      string(REGEX REPLACE "^[^\"]*\"([^/\"]+)/.*$" "\\1" target "${line}")
      list(FIND layers "${target}" target_rank)
      if(target_rank GREATER own_rank)
        string(APPEND bad "${f}: ${own} may not include ${target}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endif()

if(bad)
  message(FATAL_ERROR "layer rules broken:\n${bad}")
endif()
