// Reverse lookups off the caller's thread: the bound, the cache, the setting.
#include "network/name_lookup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/settings.h"
#include "network/hostnames.h"

namespace {

// What a lookup answered, once it has.
class Answer {
 public:
  // The returned function holds a plain pointer to this object, so the Answer must stay alive
  // until the lookup has called it.
  std::function<void(const std::string&)> callback() {
    return [this](const std::string& host) {
      std::lock_guard lock(mutex_);
      calls_ += 1;
      host_ = host;
      cv_.notify_all();
    };
  }
  // Doesn't wait. nullopt means that no callback has come yet, which is different from an empty
  // host name.
  std::optional<std::string> now() {
    std::lock_guard lock(mutex_);
    return host_;
  }
  // An answer that came before the call is returned at once, because the predicate is tested
  // first. After 20 seconds without one the result is nullopt, so a lost callback fails the test
  // instead of hanging it.
  std::optional<std::string> wait() {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::seconds(20), [&] { return host_.has_value(); });
    return host_;
  }
  // Shows a callback made twice, which host_ alone would hide because the later answer overwrites
  // the earlier.
  int calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::optional<std::string> host_;
  int calls_ = 0;
};

// A resolver whose calls are counted and that answers only when the test lets it. Its state
// is shared with the resolver threads, which may outlive the test.
class ScriptedResolver {
 public:
  explicit ScriptedResolver(std::string name = "") : state_(std::make_shared<State>()) {
    state_->name = std::move(name);
  }
  AddressResolver function() const {
    return [state = state_](ULONG) {
      std::unique_lock lock(state->mutex);
      // Counted before the wait, so a call that is still hanging shows up in callCount().
      ++state->calls;
      // Waiting releases the mutex, which lets answer() and callCount() in while calls are parked
      // here. Once answering is true it stays true, and later calls return without waiting.
      state->cv.wait(lock, [&] { return state->answering; });
      return state->name;
    };
  }
  void answer() {
    std::lock_guard lock(state_->mutex);
    state_->answering = true;
    state_->cv.notify_all();
  }
  int callCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->calls;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable cv;
    bool answering = false;
    std::string name;
    int calls = 0;
  };
  std::shared_ptr<State> state_;
};

class NameLookupTest : public ::testing::Test {
 protected:
  // Both settings are globals, so they are set afresh for each test; otherwise the 20000 ms bound
  // of AnswersAreCached would carry over to the next one.
  void SetUp() override {
    gReverseLookup.set("Yes");
    gNameLookupBoundMs = 300;
  }
  void TearDown() override {
    resolver_.answer();  // lets parked resolver threads end
  }
  ScriptedResolver resolver_;
};

const ULONG kPeer = DottedToAddress("10.1.2.3");

TEST_F(NameLookupTest, WithReverseLookupNoTheDottedFormComesAtOnceWithoutTheResolver) {
  gReverseLookup.set("No");
  SetAddressResolver(resolver_.function());
  Answer a;
  LookUpHostName(kPeer, a.callback());
  // Read with now() and not wait(): the callback has to have run by the time LookUpHostName
  // returns.
  EXPECT_EQ(a.now(), "10.1.2.3");
  EXPECT_EQ(resolver_.callCount(), 0);
}

TEST_F(NameLookupTest, ANameServerThatNeverAnswersCostsTheBoundOnce) {
  SetAddressResolver(resolver_.function());
  Answer first;
  LookUpHostName(kPeer, first.callback());
  EXPECT_EQ(first.now(), std::nullopt) << "the caller does not wait for the resolver";
  EXPECT_EQ(first.wait(), "10.1.2.3") << "the bound gives the dotted form";
  Answer second;
  // The resolver call made for the first lookup is still parked at this point. The second lookup
  // must not start another one, yet still gets the dotted form.
  LookUpHostName(kPeer, second.callback());
  EXPECT_EQ(second.wait(), "10.1.2.3");
  EXPECT_EQ(resolver_.callCount(), 1) << "one resolver call per address while it hangs";
  EXPECT_EQ(first.calls(), 1);
  EXPECT_EQ(second.calls(), 1);
}

TEST_F(NameLookupTest, AnswersAreCached) {
  // An address of its own: the lookup another test left hanging may still answer for kPeer.
  const ULONG peer = DottedToAddress("10.1.2.4");
  // Long enough that the bound doesn't supply the dotted form before the resolver is released
  // below.
  gNameLookupBoundMs = 20000;
  // The empty name stands for a resolver that knows none; the dotted form given instead is cached
  // too. Both rounds use the same address, so changing the resolver has to discard cached answers:
  // otherwise the second round would still get "peer.example" and its resolver would count no
  // call.
  for (const std::string name : {"peer.example", ""}) {
    ScriptedResolver resolver(name);
    SetAddressResolver(resolver.function());
    Answer first;
    LookUpHostName(peer, first.callback());
    resolver.answer();
    EXPECT_EQ(first.wait(), name.empty() ? "10.1.2.4" : name);
    Answer second;
    LookUpHostName(peer, second.callback());
    EXPECT_EQ(second.now(), first.now()) << "answered from the cache, at once";
    EXPECT_EQ(resolver.callCount(), 1);
    SetAddressResolver(nullptr);
  }
}

}  // namespace
