// The watchers around the fallback adverts: the network watcher's first check and changes, the
// fallback panel holding the click lists off, and the tracking-permission stand-in's advert start.
#include "ads/network_checks.h"
#include "consent_fixture.h"

#include <algorithm>
#include <string>

namespace {

int count(const std::string& fragment) {
    const auto& lines = engine::Console::captured();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

constexpr const char* kOnline = "[ We Have Internet, so hide the internal banner ]";
constexpr const char* kOffline = "[ No Internet So Fade The Banner In ]";

}  // namespace

class NetworkChecksTest : public ConsentFixture {
protected:
    // Start-up runs for 0.02 s with the scripted network in place and the log is emptied
    // afterwards, so the counts in the tests begin at zero.
    void SetUp() override {
        ConsentFixture::SetUp();
        engine::Platform::setReachability(&reach);
        run(0.02);
        engine::Console::clearCaptured();
    }
    void TearDown() override {
        // The platform was given the address of a member, so it has to let go of it before the
        // fixture is destroyed.
        engine::Platform::setReachability(nullptr);
        ConsentFixture::TearDown();
    }
    engine::ScriptedReachability reach;
};

TEST_F(NetworkChecksTest, NetworkTestSendsTheFirstStateThenOnlyChanges) {
    // Nothing sets the reachability first, so the online line expected below also relies on the
    // script starting out as connected.
    auto* test = runtime->createObject("Net")->addComponent<CNetworkTest>();
    run(0.06);
    EXPECT_EQ(count(kOnline), 1);
    run(10);
    EXPECT_EQ(count(kOnline), 1);  // unchanged: nothing more
    reach.set(engine::Reachability::NotReachable);
    run(5);
    EXPECT_EQ(count(kOffline), 1);
    // Carrier data counts as online just as a local network does. The log is not cleared in
    // between, so the total goes from 1 to 2.
    reach.set(engine::Reachability::ReachableViaCarrierData);
    run(5);
    EXPECT_EQ(count(kOnline), 2);
    EXPECT_TRUE(test->enabled());
}

TEST_F(NetworkChecksTest, NetworkTestCheckOnceAndLongerPeriods) {
    auto* once = runtime->createObject("Once")->addComponent<CNetworkTest>();
    once->m_CheckOnce = true;
    reach.set(engine::Reachability::NotReachable);
    run(0.06);
    EXPECT_EQ(count(kOffline), 1);
    EXPECT_FALSE(once->enabled());

    engine::Console::clearCaptured();
    engine::SceneObject* obj = runtime->createObject("Slow");
    // The component is added while its object is off, so the period of 10 is in place before the
    // watcher first runs.
    obj->setActive(false);
    auto* slow = obj->addComponent<CNetworkTest>();
    slow->m_CheckInternetTimer = 10;
    obj->setActive(true);
    run(5.0);
    EXPECT_EQ(count(kOffline), 0);
    run(0.1);
    EXPECT_EQ(count(kOffline), 1);  // the first check comes 5.05 s after it was switched on
}

TEST_F(NetworkChecksTest, FallbackPanelHoldsTheClickListsOffUntilItCloses) {
    auto* list = runtime->createObject("Lists")->addComponent<CGenericClickList>();
    engine::SceneObject* panel = runtime->createObject("Panel");
    // The panel stays off until its list is wired, which also gives the test an enabled list to
    // start from.
    panel->setActive(false);
    auto* fullscreen = panel->addComponent<CInternalFullscreen>();
    fullscreen->m_GeneralClickLists.emplace_back(list);
    run(0.02);
    ASSERT_TRUE(list->m_Enable);

    panel->setActive(true);
    EXPECT_FALSE(list->m_Enable);
    list->Enable("1");  // something else switches it on while the panel is up
    // One short run is enough for the list to go off again: the panel repeats its hold while it is
    // open and does not act just on opening.
    run(0.02);
    EXPECT_FALSE(list->m_Enable);

    panel->setActive(false);  // closed
    run(0.2);
    EXPECT_FALSE(list->m_Enable);
    // 0.2 + 0.1 = 0.3 s after closing, so the two checks enclose the 0.25 s delay.
    run(0.1);
    EXPECT_TRUE(list->m_Enable);  // presses count again 0.25 s after the panel closed
}

TEST_F(NetworkChecksTest, TrackingStandInRaisesTheAdvertStartOnceAfterHalfASecond) {
    runtime->createObject("ATT")->addComponent<CSKAdNetworks>();
    run(0.46);
    EXPECT_EQ(count("[ ATT Checking, do we need to show the form ]"), 0);
    // 0.46 + 0.06 = 0.52 s after creation, so the two counts place the start between those times;
    // the 2 s run below shows that it does not repeat.
    run(0.06);
    EXPECT_EQ(count("[ ATT Checking, do we need to show the form ]"), 1);
    EXPECT_TRUE(logged("[ ShowAdvertisingObjectUsingMainThread ] ( no advert front door )"));
    run(2);
    EXPECT_EQ(count("[ ATT Checking, do we need to show the form ]"), 1);
    ASSERT_NE(CSKAdNetworks::Instance(), nullptr);
    EXPECT_TRUE(CSKAdNetworks::Instance()->ATTAllowed());
}
