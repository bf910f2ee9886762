list(APPEND TSF_CORE_SOURCES
  forming/Charset.cpp
  forming/CompiledTemplate.cpp
  forming/IntegerText.cpp
  forming/RegionalSettings.cpp
  forming/TemplateEngine.cpp
)
