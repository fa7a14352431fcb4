// Renderers and materials: shared assets, per-renderer copies, blends and lines.
#include <gtest/gtest.h>

#include <memory>

#include "platform/objects/GameObject.h"
#include "platform/render/LineRenderer.h"
#include "platform/objects/Lifetime.h"
#include "platform/render/Renderer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace platform;

// Tests how materials are shared between renderers, blended, and copied when one renderer needs
// its own, and how a line keeps its points. Two renderers hold one material through a shared
// pointer, so a change to it shows on both until one of them asks for its own copy. Blending
// writes into a third material and needs no engine, unlike the tests that create objects.
TEST(Renderer, SharedMaterialsChangeEveryUserAndOwnCopiesOnlyOne) {
    testsupport::TestEngine engine;
    auto livery = std::make_shared<Material>("Livery");
    MeshRenderer& body = GameObject::Create("Body").AddComponent<MeshRenderer>();
    MeshRenderer& wheel = GameObject::Create("Wheel").AddComponent<MeshRenderer>();
    body.SetSharedMaterial(livery);
    wheel.SetSharedMaterial(livery);
    livery->SetColor(Color::Black());
    EXPECT_EQ(wheel.GetSharedMaterial()->GetColor(), Color::Black());

    // A scrolling texture on one object only.
    body.GetMaterial()->SetMainTextureOffset({0, 0.5f});
    EXPECT_EQ(body.GetMaterial()->GetMainTextureOffset(), (Vector2{0, 0.5f}));
    EXPECT_EQ(livery->GetMainTextureOffset(), Vector2::Zero());
    EXPECT_NE(body.GetSharedMaterial(), livery);
    EXPECT_EQ(body.GetMaterial(), body.GetSharedMaterial());  // copied once

    // Setting a material again drops the copy.
    body.SetMaterial(livery);
    EXPECT_EQ(body.GetSharedMaterial(), livery);
    // A renderer with no material answers null and does not make an empty one to copy.
    EXPECT_EQ(GameObject::Create("Bare").AddComponent<SpriteRenderer>().GetMaterial(), nullptr);

    // Cloning an object keeps the pointer to the shared material, so the clone follows later
    // changes to it.
    GameObject& copy = Instantiate(wheel.GetGameObject());
    EXPECT_EQ(copy.GetComponent<MeshRenderer>()->GetSharedMaterial(), livery);
}

TEST(Renderer, MaterialsBlendColourAndTexturePlacement) {
    Material start("Spring");
    start.SetColor({0, 0, 0, 1});
    start.SetMainTexture("grass");
    Material end("Winter");
    end.SetColor({1, 1, 1, 0});
    end.SetMainTexture("snow");
    end.SetMainTextureOffset({2, 4});
    Material blend;
    // At 0.25 red goes from 0 to 0.25, alpha from 1 down to 0.75, and the offset from zero to a
    // quarter of {2, 4}. Textures cannot be mixed, so the start's name is kept here.
    blend.Lerp(start, end, 0.25f);
    EXPECT_EQ(blend.GetColor(), (Color{0.25f, 0.25f, 0.25f, 0.75f}));
    EXPECT_EQ(blend.GetMainTextureOffset(), (Vector2{0.5f, 1.0f}));
    EXPECT_EQ(blend.GetMainTexture(), "grass");
    // The factor is clamped to 1, which gives exactly the end material, its texture included.
    blend.Lerp(start, end, 7.0f);
    EXPECT_EQ(blend.GetColor(), end.GetColor());
    EXPECT_EQ(blend.GetMainTexture(), "snow");
}

TEST(LineRenderer, PointsAndRefusals) {
    testsupport::TestEngine engine;
    LineRenderer& line = GameObject::Create("Line").AddComponent<LineRenderer>();
    line.SetPositionCount(3);
    line.SetPosition(1, {1, 2, 3});
    EXPECT_EQ(line.GetPositions(), (std::vector<Vector3>{{}, {1, 2, 3}, {}}));
    EXPECT_EQ(line.GetWidthCurve().Evaluate(0.5f), 1.0f);

    testsupport::LogCapture log;
    // Index 3 is one past the last of three points. This call and the negative count are logged
    // and change nothing.
    line.SetPosition(3, {9, 9, 9});
    line.SetPositionCount(-1);
    EXPECT_EQ(line.GetPositionCount(), 3);
    EXPECT_EQ(line.GetPosition(7), Vector3::Zero());
    EXPECT_TRUE(log.Contains("refused"));
}
