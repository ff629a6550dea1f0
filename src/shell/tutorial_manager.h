#pragma once
// CTutorialManager: a pager on the dialog service. ShowPage("name|seconds") asks the service for
// the page once the delay has run down; ClearAllPlayerPrefs resets the pages' view counters.
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CObjectEnableCounter;

class CTutorialManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<CObjectEnableCounter>> m_TutorialPages;

    static void describe(engine::ClassInfo& info);

    void ShowPage(std::string arguments);
    void ClearAllPlayerPrefs();

    void FixedUpdate() override;

    const std::string& NextPage() const { return m_NextPage; }
    float InternalTimer() const { return m_InternalTimer; }

private:
    float m_InternalTimer = 0;
    std::string m_NextPage;
};
