/*
 * Builds one ledge with the flag off and one with it on, each in a fresh scene, and checks which
 * ends up hidden.
 */
#include "Assets/Scripts/Components/Ledge.h"
#include "Engine/Render/RenderVisibility.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

using namespace hh;

TEST(LedgeVisibility, AnInvisibleLedgeHidesItsShapesAtCreationAndAVisibleOneLeavesThemAlone)
{
    for (const bool invisible : {false, true})
    {
        hh::Scene scene;
        hh::GameObject& object = scene.CreateObject("Ledge");
        {
            hh::Scene::ConstructionScope building(scene);
            object.AddComponent<Ledge>().invisible = invisible;
        }
        const auto* visibility = object.GetComponent<hh::RenderVisibility>();
        // A missing component counts as not hidden, so the false case passes with none or with a
        // visible one.
        EXPECT_EQ(visibility != nullptr && !visibility->visible, invisible) << "invisible " << invisible;
    }
}
