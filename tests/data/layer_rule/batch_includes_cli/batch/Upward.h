#pragma once
// Must fail the layer rule: batch sits below cli.
#include "cli/FormCommand.h"
