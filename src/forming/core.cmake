# The template language: taking templates apart, forming documents, charsets, the checker.
list(APPEND TSF_CORE_SOURCES
  forming/CompiledTemplate.cpp
  forming/TemplateEngine.cpp
  forming/TemplateCharset.cpp
  forming/TemplateChecker.cpp
  forming/TemplateLanguage.cpp
  forming/TagValues.cpp
  forming/StructuredForming.cpp
  forming/NumberText.cpp
  forming/DetailTables.cpp
  forming/BarcodeTag.cpp
  forming/BarcodeSvg.cpp
  forming/MarkupText.cpp
  forming/PictureTag.cpp
  forming/RecordPictures.cpp
)
