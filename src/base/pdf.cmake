list(APPEND TSF_CORE_HEADERS
  base/PdfRenderer.h
)
