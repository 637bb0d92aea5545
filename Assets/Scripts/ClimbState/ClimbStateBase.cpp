#include "Assets/Scripts/ClimbState/ClimbStateBase.h"

void ClimbStateBase::Idle(ClimbStateContext&) {}

void ClimbStateBase::ClimbUp(ClimbStateContext&) {}

void ClimbStateBase::Drop(ClimbStateContext&) {}

void ClimbStateBase::Jump(ClimbStateContext&) {}

void ClimbStateBase::CornerOut(ClimbStateContext&) {}

void ClimbStateBase::CornerIn(ClimbStateContext&) {}
