// The ad-consent exchange with the app's Java class: the answer as a message to the named object, how
// its text is read, the time-out that answers "no consent" when the Java side stays silent, and the
// first boot step that completes either way.
#include "online/ConsentInfoUpdator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/boot/SystemBoot.h"
#include "monetization/ads/Ads.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/JavaRuntime.h"
#include "platform/NativeMessages.h"
#include "support/EngineFixture.h"

namespace online_test {
namespace {

using platform::AndroidConsent;
using zelko::ConsentInfoUpdator;

// Fixture that listens to the completion event and appends each answer to a list, so the tests can
// check how often an answer came as well as what it said.
class ConsentTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    answers_ = ConsentInfoUpdator::OnUpdateCompleted().Connect([this](bool consent) { answers_list.push_back(consent); });
  }
  int Warnings() const {
    int count = 0;
    for (const auto& line : log_.lines()) count += line.level == platform::LogLevel::Warning;
    return count;
  }
  std::vector<bool> answers_list;
  platform::Connection answers_;
};

TEST_F(ConsentTest, TheAnswerComesAsAMessageToTheNamedObject) {
  auto* consent = ConsentInfoUpdator::Ins();
  ASSERT_NE(consent, nullptr);
  EXPECT_EQ(consent->gameObject()->name(), "ConsentInfoUpdator");
  AndroidConsent::SetAnswer("True");
  consent->UpdateConsentInfo();
  EXPECT_EQ(AndroidConsent::Requests(), 1);
  // The request alone raises nothing; one Step delivers the answer. A caller must therefore not
  // expect a result when UpdateConsentInfo returns.
  EXPECT_TRUE(answers_list.empty()) << "the answer arrives in a later frame";
  Step();
  EXPECT_EQ(answers_list, (std::vector<bool>{true}));

  // The second argument delays the answer by 2 seconds: nothing new at 1.9, the false at 2.2. The
  // spaces around the word do not make it unreadable.
  AndroidConsent::SetAnswer(" false ", 2);
  consent->UpdateConsentInfo();
  Advance(1.9, 0.1);
  EXPECT_EQ(answers_list.size(), 1u);
  Advance(0.3, 0.1);
  EXPECT_EQ(answers_list, (std::vector<bool>{true, false}));
  // Had the answer not ended the wait, the time-out would now append a third entry.
  Advance(ConsentInfoUpdator::kAnswerTimeOut + 1, 0.5);
  EXPECT_EQ(answers_list.size(), 2u) << "an answer in time ends the wait";
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(ConsentTest, AnAnswerOtherThanTrueOrFalseCountsAsFalseAndIsLoggedOnce) {
  struct Case {
    std::string text;
    bool consent;
    bool warned;
  };
  auto* consent = ConsentInfoUpdator::Ins();
  // Letter case and surrounding white space are ignored, but the rest must match as a whole, so
  // "true!" is no consent. The empty text is warned about as well.
  for (const Case& c : {Case{"TRUE", true, false}, Case{"\ttrue\n", true, false}, Case{"False", false, false},
                        Case{"yes", false, true}, Case{"1", false, true}, Case{"", false, true},
                        Case{"true!", false, true}}) {
    SCOPED_TRACE(c.text);
    answers_list.clear();
    log_.Clear();
    consent->OnCompleted(c.text);
    EXPECT_EQ(answers_list, (std::vector<bool>{c.consent}));
    EXPECT_EQ(Warnings(), c.warned ? 1 : 0);
  }
  // Messages other than the answer are not the receiver's.
  EXPECT_FALSE(consent->OnJavaMessage("OnSomethingElse", "true"));
  // The return value tells whether the message name was handled; the same text under another name
  // gives false.
  EXPECT_TRUE(consent->OnJavaMessage("OnCompleted", "true"));
}

TEST_F(ConsentTest, WithoutAnAnswerTheTimeOutAnswersNoConsentOnce) {
  AndroidConsent::SetAnswer(std::nullopt);
  ConsentInfoUpdator::Ins()->UpdateConsentInfo();
  // Stops 0.2 seconds short of the time-out; the next 0.4 seconds carry the clock 0.2 past it.
  Advance(ConsentInfoUpdator::kAnswerTimeOut - 0.2, 0.1);
  EXPECT_TRUE(answers_list.empty());
  Advance(0.4, 0.1);
  EXPECT_EQ(answers_list, (std::vector<bool>{false}));
  EXPECT_EQ(Warnings(), 1);
  EXPECT_TRUE(log_.Contains("no answer from com.zerori.ConsentInfoUpdator"));
  // A long further wait shows that the time-out fires once and does not repeat its warning.
  Advance(30, 1);
  EXPECT_EQ(answers_list.size(), 1u);
  EXPECT_EQ(Warnings(), 1);

  // A message for an object that is not there is lost, as on a device.
  EXPECT_FALSE(platform::NativeMessages::Send("Nobody", "OnCompleted", "true"));
  // Delivery normally takes a frame, so one is run before checking that nothing arrived.
  Step();
  EXPECT_EQ(answers_list.size(), 1u);
}

TEST_F(ConsentTest, TheFirstBootStepCompletesOnTheAnswerOrTheTimeOut) {
  struct Case {
    std::optional<std::string> answer;
    bool consent;
    double within;
  };
  // The answer of the Java side in the next frame, or the time-out's.
  for (const Case& c : {Case{std::string("true"), true, 0.5}, Case{std::nullopt, false, ConsentInfoUpdator::kAnswerTimeOut}}) {
    platform::Application::Reset();
    AndroidConsent::SetAnswer(c.answer);
    // Starts from the opposite value, so the check at the end passes only if the boot step really
    // wrote the flag.
    zelko::ads::Ads::GDPRConsent = !c.consent;
    auto* object = platform::GameObject::Create("Boot");
    auto* step = object->AddComponent<zelko::SystemBoot>();
    int completed = 0;
    step->StepIn([&] { ++completed; }, [] {}).Forget();
    // With an answer this is 0.2 seconds in, and the step is already complete. Without one it is
    // 0.3 seconds before the time-out, and the step must still be waiting.
    Advance(c.within - 0.3, 0.1);
    EXPECT_EQ(completed, c.answer ? 1 : 0);
    // Now 0.3 seconds past the limit in both cases; a count of 1 also rules out a second
    // completion.
    Advance(0.6, 0.1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(zelko::ads::Ads::GDPRConsent, c.consent);
  }
}

TEST_F(ConsentTest, AJavaFailureReachesTheCallerAndTheTimeOutStillAnswers) {
  platform::JavaClasses::Register(AndroidConsent::kClassName, "UpdateConsentInfo", [](const platform::JavaClasses::Args&) -> std::any {
    throw platform::JavaException("java.lang.IllegalStateException: no activity");
  });
  // The exception passes through to the caller, yet the wait is running all the same, so listeners
  // still get their "no consent".
  EXPECT_THROW(ConsentInfoUpdator::Ins()->UpdateConsentInfo(), platform::JavaException);
  Advance(ConsentInfoUpdator::kAnswerTimeOut + 0.5, 0.5);
  EXPECT_EQ(answers_list, (std::vector<bool>{false}));
  // Puts the regular Java method back in place of the throwing one. The next request must then
  // work as if the failed one had not happened.
  AndroidConsent::Install();
  AndroidConsent::SetAnswer("true");
  ConsentInfoUpdator::Ins()->UpdateConsentInfo();
  Step();
  EXPECT_EQ(answers_list, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace online_test
