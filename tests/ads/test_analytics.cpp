// The analytics facade hands each event to every listed back-end in list order; the shipped
// back-ends take it and send nothing.
#include "ads/analytics.h"
#include "core/root_fixture.h"
#include "engine/message.h"

#include <string>
#include <vector>

namespace {

// Records what the facade passes on. Events go in through the facade, directly or by message, and
// each recording back-end appends its object's name and the event here. The list is shared by all
// recorders, so it shows the order across them, and it must be cleared before use.
std::vector<std::string> g_received;

class RecordingAnalytics : public Analytics::CBaseAnalytics {
public:
    static void describe(engine::ClassInfo&) {}
    void SendDesignEvent(const std::string& event) override { g_received.push_back(object().name() + ":" + event); }
};

}  // namespace

ENGINE_COMPONENT(RecordingAnalytics, Analytics::CBaseAnalytics)

class AnalyticsTest : public RootTest {};

TEST_F(AnalyticsTest, EveryBackEndGetsTheEventOnceInListOrder) {
    g_received.clear();
    engine::SceneObject* obj = runtime->createObject("Analytics");
    auto* facade = obj->addComponent<Analytics::CAnalytics>();
    facade->LogCustomEvent("x");  // an empty list: nothing happens
    EXPECT_TRUE(g_received.empty());

    // Appends to the facade's list, whose order is the order of delivery.
    auto add = [&](auto* backEnd) { facade->m_AnalyticsComps.emplace_back(backEnd); };
    // The names run against the list order, so delivery sorted by name would fail.
    add(runtime->createObject("second")->addComponent<RecordingAnalytics>());
    add(obj->addComponent<Analytics::Tenjin::CTenjinAnalytics>());
    add(runtime->createObject("first")->addComponent<RecordingAnalytics>());
    add(obj->addComponent<Analytics::Brelvion::CBrelvionAnalytics>());
    auto* tamsor = obj->addComponent<Analytics::Tamsor::CTamsorAnalytics>();
    add(tamsor);
    add(obj->addComponent<Analytics::FIREBASE::CFirebaseAnalytics>());
    add(runtime->createObject("third")->addComponent<RecordingAnalytics>());
    facade->m_AnalyticsComps.emplace_back();  // an empty slot is skipped

    // The expected result is 1 although the shipped back-ends sit on the same object as the
    // facade.
    EXPECT_EQ(engine::sendMessage(*obj, "LogCustomEvent", std::string("level|1")), 1);
    EXPECT_EQ(g_received, (std::vector<std::string>{"second:level|1", "first:level|1", "third:level|1"}));

    tamsor->SendProgressionStartEvent("a|b");
    tamsor->SendProgressionCompleteEvent("");
    // Sending events leaves the flag alone; only the frame that follows clears it.
    EXPECT_TRUE(tamsor->m_InitGameAnalytics);
    frame();
    EXPECT_FALSE(tamsor->m_InitGameAnalytics);  // cleared on its first step
}
