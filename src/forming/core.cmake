list(APPEND TSF_CORE_SOURCES
  forming/CompiledTemplate.cpp
  forming/TemplateEngine.cpp
)
