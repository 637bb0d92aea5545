/*
 * Reads a layer mask field by letting the value fill the bits.
 */
#include "Engine/Physics/PhysicsLayerMask.h"

#include "Engine/Registry/FieldValue.h"

namespace hh
{

bool FieldCodec<PhysicsLayerMask>::Decode(const FieldValue& value, PhysicsLayerMask& out)
{
    return value.ReadLayerMask(out.bits);
}

} // namespace hh
