# Forming many records: record lists, file names, the run and its outputs, PDF joining, the
# window command's run and its summary.
list(APPEND TSF_CORE_SOURCES
  batch/RecordList.cpp
  batch/BatchFileNames.cpp
  batch/BatchFiles.cpp
  batch/ProtectedFiles.cpp
  batch/CombinedHtml.cpp
  batch/BatchForming.cpp
  batch/BatchSinks.cpp
  batch/LabelSheet.cpp
  batch/ShadowBox.cpp
  batch/LabelSheetPage.cpp
  batch/LabelSheetSink.cpp
  batch/PageStamp.cpp
  batch/PdfFinisher.cpp
  batch/BatchSummary.cpp
  batch/FormRecordsCommand.cpp
)
