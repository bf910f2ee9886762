#pragma once
// Must fail the layer rule: base sits below forming.
#include "forming/TemplateEngine.h"
