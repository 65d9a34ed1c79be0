#pragma once
// A fixture for the layer check: a subsystem header that reaches up into the window.
#include "app/MainForm.h"
