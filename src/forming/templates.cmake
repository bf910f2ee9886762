# Templates' charsets and the template checker.
list(APPEND TSF_CORE_SOURCES
  forming/TemplateCharset.cpp
  forming/TemplateChecker.cpp
)
