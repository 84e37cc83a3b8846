#pragma once
// The reward node of a stat-progress step.
#include "ui/widgets/UIBaseRewardNode.h"

class UIProgressReward : public platform::Cloneable<UIProgressReward, zelko::UIBaseRewardNode> {};
