/*
 * Checks the event type that holds a list of listeners and calls them in turn with its arguments.
 * A listener is a target with either a member function or a free function under a key, and the
 * same pair takes it out again. Most tests let the listeners write into one journal and compare
 * it, which shows both who was called and in what order. The rest change the list, or destroy the
 * event, from inside a running Invoke, then cover copies, base class members and events without
 * arguments.
 */
#include "Engine/Core/Event.h"

#include "Engine/Core/StringHash.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace hh
{
namespace
{

/// Listeners that write what was called into a shared journal.
struct Recorder
{
    std::string name;
    // Not owned; the fixture's recorders share one journal, so the order of calls across targets
    // is visible.
    std::vector<std::string>* journal = nullptr;

    void First(int value) { journal->push_back(name + ".First(" + std::to_string(value) + ")"); }
    void Second(int value) { journal->push_back(name + ".Second(" + std::to_string(value) + ")"); }
};

class EventTest : public testing::Test
{
protected:
    std::vector<std::string> journal;
    Recorder a{"a", &journal};
    Recorder b{"b", &journal};
    Event<int> event;
};

TEST_F(EventTest, InvokesListenersInTheOrderAdded)
{
    event.Add(&b, &Recorder::Second);
    event.Add(&a, &Recorder::First);
    // A lambda cannot be compared with another, so the key stands in as its identity for Remove.
    event.Add(&a, StringHash("Lambda"),
              [this](int value) { journal.push_back("lambda " + std::to_string(value)); });
    event.Add(&a, &Recorder::Second);
    event.Invoke(7);
    EXPECT_EQ(journal, (std::vector<std::string>{"b.Second(7)", "a.First(7)", "lambda 7", "a.Second(7)"}));
}

TEST_F(EventTest, RemoveTakesOutTheLastMatchingListener)
{
    event.Add(&a, &Recorder::First);
    event.Add(&b, &Recorder::First);
    event.Add(&a, &Recorder::First);
    EXPECT_TRUE(event.Remove(&a, &Recorder::First));
    event.Invoke(1);
    // Had the first one gone, b would come first.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.First(1)", "b.First(1)"}));
}

TEST_F(EventTest, RemoveOfKeyedFunctionsTakesTheLastOne)
{
    // Keeps only the pointer to the text, which is fine for string literals, as they outlive the
    // event.
    const auto log = [this](const char* text) { return [this, text](int) { journal.push_back(text); }; };
    event.Add(&a, 1, log("one"));
    event.Add(&a, 1, log("two"));
    event.Add(&a, 1, log("three"));
    EXPECT_TRUE(event.Remove(&a, 1));
    event.Invoke(0);
    EXPECT_EQ(journal, (std::vector<std::string>{"one", "two"}));
}

TEST_F(EventTest, RemoveNeedsTheSameTargetAndOperation)
{
    event.Add(&a, &Recorder::First);
    event.Add(&a, 5, [](int) {});
    EXPECT_FALSE(event.Remove(&b, &Recorder::First));
    EXPECT_FALSE(event.Remove(&a, &Recorder::Second));
    EXPECT_FALSE(event.Remove(&b, 5));
    EXPECT_FALSE(event.Remove(&a, 6));
    // A member listener and a keyed one never match each other, even for key 0.
    EXPECT_FALSE(event.Remove(&a, 0));
    // None of the five failed removals above may have changed the list.
    EXPECT_EQ(event.Count(), 2u);
    EXPECT_TRUE(event.Remove(&a, 5));
    EXPECT_TRUE(event.Remove(&a, &Recorder::First));
    EXPECT_TRUE(event.IsEmpty());
    EXPECT_FALSE(event.Remove(&a, &Recorder::First));
}

TEST_F(EventTest, EmptyEventIsNotFired)
{
    EXPECT_TRUE(event.IsEmpty());
    event.Invoke(3);
    event.Add(&a, &Recorder::First);
    event.Remove(&a, &Recorder::First);
    event.Invoke(3);
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventTest, ListenerRemovedDuringInvokeIsNotCalledAnyMore)
{
    event.Add(&a, 1,
              [this](int)
              {
                  journal.push_back("remover");
                  event.Remove(&b, &Recorder::First);
              });
    // Added after the remover, so the first Invoke has not reached it when it is removed and must
    // skip it in that same pass. In the second Invoke the removal finds nothing and does no harm.
    event.Add(&b, &Recorder::First);
    event.Invoke(1);
    event.Invoke(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"remover", "remover"}));
}

TEST_F(EventTest, ListenerCanRemoveItselfDuringInvoke)
{
    event.Add(&a, 1,
              [this](int value)
              {
                  journal.push_back("once " + std::to_string(value));
                  // Takes out the entry now being called. The pass must still go on to b, so the
                  // removal may not make it skip the next listener.
                  event.Remove(&a, 1);
              });
    event.Add(&b, &Recorder::First);
    event.Invoke(1);
    event.Invoke(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"once 1", "b.First(1)", "b.First(2)"}));
}

TEST_F(EventTest, ListenerAddedDuringInvokeWaitsForTheNextOne)
{
    event.Add(&a, 1,
              [this](int)
              {
                  // Adds b once only: in the second Invoke the count is already 2. A second b
                  // would not show in the journal until a third Invoke.
                  if (event.Count() == 1)
                  {
                      event.Add(&b, &Recorder::First);
                  }
              });
    event.Invoke(1);
    // b was in the list before the first Invoke returned, yet that pass did not call it.
    EXPECT_TRUE(journal.empty());
    event.Invoke(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"b.First(2)"}));
}

TEST_F(EventTest, ListenerMayDestroyTheEventItIsCalledFrom)
{
    auto owned = std::make_unique<Event<int>>();
    // Destroys the event while its Invoke is still running. With b next in the list, Invoke has a
    // reason to go on, and it must not touch the event's own members once this call returns.
    owned->Add(&a, 1, [&owned](int) { owned.reset(); });
    owned->Add(&b, &Recorder::First);
    owned->Invoke(4);
    EXPECT_EQ(owned, nullptr);
}

TEST_F(EventTest, CopiesAreIndependent)
{
    event.Add(&a, &Recorder::First);
    Event<int> copy = event;
    // Removing from the copy must leave the original's listener in place, so only the 1 is
    // journalled.
    copy.Remove(&a, &Recorder::First);
    event.Invoke(1);
    copy.Invoke(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.First(1)"}));
}

struct Base
{
    virtual ~Base() = default;
    virtual void Hit(const std::string& what) { seen = "base " + what; }
    std::string seen;
};

struct Derived : Base
{
    void Hit(const std::string& what) override { seen = "derived " + what; }
    void Other(const std::string&) {}
};

TEST(Event, MemberOfABaseClassDispatchesVirtuallyAndRemovesByTheSameName)
{
    Derived target;
    Event<const std::string&> hit;
    // The target is a Derived but the member is named through Base; the call still reaches the
    // override, as calls through a member pointer to a virtual function do.
    hit.Add(&target, &Base::Hit);
    hit.Add(&target, &Derived::Other);
    hit.Invoke("wall");
    EXPECT_EQ(target.seen, "derived wall");
    // Removal needs the name used in Add, &Base::Hit, and leaves the other listener of the same
    // target.
    EXPECT_TRUE(hit.Remove(&target, &Base::Hit));
    EXPECT_EQ(hit.Count(), 1u);
}

TEST(Event, EventWithoutArguments)
{
    int calls = 0;
    Event<> pressed;
    // The target may be null: the key is enough to hold a function that belongs to no object.
    pressed.Add(nullptr, StringHash("count"), [&calls] { ++calls; });
    pressed.Invoke();
    pressed.Invoke();
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace hh
