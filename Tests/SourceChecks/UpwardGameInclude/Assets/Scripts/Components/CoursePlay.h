#pragma once

// A component that reaches up into the HUD: the include check must refuse it.
#include "Assets/Scripts/UI/CourseHud.h"
