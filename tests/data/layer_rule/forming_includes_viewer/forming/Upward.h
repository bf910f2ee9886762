#pragma once
// Must fail the layer rule: forming sits below viewer.
#include "viewer/WebEngineViewer.h"
