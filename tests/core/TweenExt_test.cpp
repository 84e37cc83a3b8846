/*
 * Runs the jump tweens frame by frame and checks the path they trace. Run() records a position
 * after each frame, and Highest() picks the frame farthest along one axis. The tests then compare
 * the end point closely and the peak loosely, since frames needn't fall exactly on the top of the
 * curve.
 */
#include "core/util/TweenExt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/GameObject.h"
#include "support/EngineFixture.h"

using platform::GameObject;
using platform::Vector3;

namespace {

class JumpTweens : public test_support::EngineTest {
 protected:
  // Every world position of the object, a frame at a time, until the tween is over.
  std::vector<Vector3> Run(GameObject* go, platform::Tween tween) {
    std::vector<Vector3> path;
    // The limit of 200 frames, about 3.3 s, keeps a tween that never ends from hanging the test;
    // those here last 1 s.
    for (int i = 0; i < 200 && tween.IsActive(); ++i) {
      Step(1.0 / 60);
      path.push_back(go->transform().position());
    }
    return path;
  }
  // Takes the axis as a member pointer. The path must not be empty, so tests assert that first.
  static Vector3 Highest(const std::vector<Vector3>& path, float Vector3::*axis) {
    return *std::max_element(path.begin(), path.end(), [axis](const Vector3& a, const Vector3& b) {
      return a.*axis < b.*axis;
    });
  }
};

TEST_F(JumpTweens, JumpPowerRaisesTheMiddleOfTheArc) {
  auto* go = GameObject::Create("coin");
  go->transform().localPosition = {2, 0, 0};
  const auto path = Run(go, TweenExt::DOJump3D(go->transform(), Vector3(12, 0, 0), 5, 1));
  ASSERT_FALSE(path.empty());
  EXPECT_NEAR(path.back().x, 12, 1e-3f);
  EXPECT_NEAR(path.back().y, 0, 1e-3f);
  const Vector3 top = Highest(path, &Vector3::y);
  // Start x 2 and target x 12 put the middle at 7, raised there by the full jump power of 5.
  EXPECT_NEAR(top.y, 5, 0.25f);
  EXPECT_NEAR(top.x, 7, 0.5f) << "halfway";
}

TEST_F(JumpTweens, AMiddleOffsetBendsThePathInAnyDirection) {
  auto* go = GameObject::Create("coin");
  const auto path = Run(go, TweenExt::DOJump3D(go->transform(), Vector3(0, 0, 8), 1, Vector3(3, 0, 0)));
  ASSERT_FALSE(path.empty());
  EXPECT_NEAR(path.back().z, 8, 1e-3f);
  const Vector3 side = Highest(path, &Vector3::x);
  EXPECT_NEAR(side.x, 3, 0.25f);
  EXPECT_NEAR(side.z, 4, 0.5f);
}

TEST_F(JumpTweens, TwoOffsetsBuildTheirPointsFromTheSumOfBothEnds) {
  auto* go = GameObject::Create("coin");
  // The start must not be the origin: the inner points lie at one and two thirds of the sum 3 + 6
  // = 9, so at 3 and 6. True thirds of the way would be 4 and 5, and from 0 both rules would
  // agree.
  go->transform().localPosition = {3, 0, 0};
  // Inner points (3, 1, 0) and (6, 2, 0): the second lies above the target, not two thirds of the way.
  const auto path = Run(go, TweenExt::DOJump3D(go->transform(), Vector3(6, 0, 0), 1, Vector3(0, 1, 0), Vector3(0, 2, 0)));
  ASSERT_FALSE(path.empty());
  EXPECT_NEAR(path.back().x, 6, 1e-3f);
  EXPECT_NEAR(path.back().y, 0, 1e-3f);
  const Vector3 top = Highest(path, &Vector3::y);
  EXPECT_NEAR(top.y, 2, 0.25f);
  EXPECT_NEAR(top.x, 6, 0.25f);
}

}  // namespace
