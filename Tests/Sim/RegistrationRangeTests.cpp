#include "Apps/handhold/Components.h"
#include "Engine/Registry/ComponentRegistry.h"

#include <gtest/gtest.h>
#include <string>

namespace hh
{
namespace
{

// A numeric tunable without a range lets a level file set a zero speed or a negative radius, which runs on
// as NaN positions; this is the guard that a new field cannot forget its range.
TEST(Registration, EveryFieldThatHoldsNumbersSaysWhichItAccepts)
{
    ComponentRegistry registry;
    RegisterAllComponents(registry);

    std::string unranged;
    for (const RegisteredType* type : registry.Types())
    {
        for (const RegisteredType::Field& field : type->Fields())
        {
            if (field.holdsNumbers && !field.range)
            {
                unranged += " " + type->Name() + "." + field.name;
            }
        }
    }
    EXPECT_EQ(unranged, "") << "give these fields a FieldRange where they are registered";
}

} // namespace
} // namespace hh
