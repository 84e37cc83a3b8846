/*
 * Checks the tweens that drive UI elements: alpha, colour, anchored position and size. The tests
 * start tweens of one second, step the engine in frames of 0.1 s and read the element itself,
 * partway and at the end. Linear easing is set where a midpoint is compared with a number, because
 * the share of time passed is then the share of the way covered.
 */
#include "platform/TweenUI.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class UITweenTest : public test_support::EngineTest {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step(0.1);
  }
};

TEST_F(UITweenTest, FadesColoursAndRectangleMoves) {
  auto* object = GameObject::Create("Badge");
  auto* rect = RectTransform::Of(object);
  auto* image = object->AddComponent<Image>();
  auto* group = object->AddComponent<CanvasGroup>();
  UITweens::Fade(*image, 0, 1.0f).SetEase(Ease::Linear);
  UITweens::Fade(*group, 0.5f, 1.0f).SetEase(Ease::Linear);
  UITweens::AnchorPosY(*rect, 100, 1.0f).SetEase(Ease::Linear);
  UITweens::SizeDelta(*rect, {300, 50}, 1.0f).SetEase(Ease::Linear);
  Frames(5);
  EXPECT_NEAR(image->alpha(), 0.5f, 1e-4f);
  // The group starts at alpha 1, so halfway to 0.5 is 0.75.
  EXPECT_NEAR(group->alpha, 0.75f, 1e-4f);
  EXPECT_NEAR(rect->anchoredPosition().y, 50, 1e-3f);
  EXPECT_NEAR(rect->anchoredPosition().x, 0, 1e-3f);
  Frames(5);
  EXPECT_FLOAT_EQ(image->alpha(), 0);
  EXPECT_EQ(rect->sizeDelta(), Vector2(300, 50));

  image->set_color(Color::black());
  UITweens::ToColor(*image, Color::white(), 1.0f).SetEase(Ease::Linear);
  // The last argument asks for snapping: positions are whole numbers on the way too, and (10.4,
  // 20.6) ends at (10, 21).
  UITweens::AnchorPos(*rect, {10.4f, 20.6f}, 1.0f, true);
  Frames(5);
  EXPECT_NEAR(image->color().r, 0.5f, 1e-4f);
  EXPECT_EQ(rect->anchoredPosition().x, std::round(rect->anchoredPosition().x));
  Frames(5);
  EXPECT_EQ(image->color(), Color::white());
  EXPECT_EQ(rect->anchoredPosition(), Vector2(10, 21));
}

TEST_F(UITweenTest, ADestroyedElementIsLeftAlone) {
  auto* object = GameObject::Create("Gone");
  auto* image = object->AddComponent<Image>();
  auto fade = UITweens::Fade(*image, 0, 1.0f);
  Frames(2);
  DestroyImmediate(image);
  // These frames run well past the fade's second, so a tween still holding the destroyed image
  // would write to it here.
  Frames(20);
  EXPECT_FALSE(fade.IsActive());
  EXPECT_FALSE(fade.IsComplete());
}

}  // namespace
