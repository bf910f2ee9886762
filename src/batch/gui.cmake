# The batch dialog and its progress.
list(APPEND TSF_GUI_SOURCES
  batch/TFormRecordsForm.cpp
  batch/BatchProgressDialog.cpp
  batch/LabelSheetBox.cpp
)
