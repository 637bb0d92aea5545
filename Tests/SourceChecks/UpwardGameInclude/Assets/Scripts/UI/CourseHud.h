#pragma once

#include "Assets/Scripts/Components/CoursePlay.h"
