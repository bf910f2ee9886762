#pragma once
// Must fail the layer rule: table sits below project.
#include "project/ProjectSession.h"
