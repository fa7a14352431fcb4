// The game's debug page has no fields and no behaviour; a copied scene
// object still carries it.
#include "game/bindings/ProjectDebugPageCreator.h"

#include <gtest/gtest.h>

#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

namespace {

TEST(ProjectDebugPageCreator, IsCopiedWithItsObject) {
    testsupport::TestEngine engine;
    platform::GameObject& page = platform::GameObject::Create("DebugPage");
    page.AddComponent<ProjectDebugPageCreator>();

    testsupport::LogCapture log;
    const platform::GameObject& copy = platform::Instantiate(page);
    EXPECT_NE(copy.GetComponent<ProjectDebugPageCreator>(), nullptr);
    EXPECT_FALSE(log.Any(platform::LogLevel::Warning));
}

}  // namespace
