#pragma once
// Must fail the layer rule: project sits below batch.
#include "batch/BatchForming.h"
