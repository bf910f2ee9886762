#pragma once
// Must fail the layer rule: project sits below app.
#include "app/Globals.h"
