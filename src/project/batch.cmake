# Forming many records at once: the record list, file names, the run and its outputs, the PDF
# joining, the command line's reports; the window's dialog and progress.
list(APPEND TSF_CORE_SOURCES
  project/RecordList.cpp
  project/BatchFileNames.cpp
  project/BatchFiles.cpp
  project/CombinedHtml.cpp
  project/BatchForming.cpp
  project/BatchSinks.cpp
  project/ConsoleProgress.cpp
  project/FormRecordsCommand.cpp
)
list(APPEND TSF_GUI_SOURCES
  project/TFormRecordsForm.cpp
  project/BatchProgressDialog.cpp
)
