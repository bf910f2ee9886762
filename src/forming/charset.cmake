list(APPEND TSF_CORE_SOURCES
  forming/TemplateCharset.cpp
)
