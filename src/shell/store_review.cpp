#include "shell/store_review.h"

#include "core/game.h"
#include "core/util.h"
#include "engine/numbers.h"
#include "engine/preferences.h"
#include "modifiers/fades.h"
#include "modifiers/links.h"

ENGINE_COMPONENT(CStoreReview, void)

void CStoreReview::describe(engine::ClassInfo& info) {
    info.field("m_FadeArray", &CStoreReview::m_FadeArray);
    info.field("m_OpenURLComp", &CStoreReview::m_OpenURLComp);
    info.field("m_GameComp", &CStoreReview::m_GameComp);
    info.field("m_ShowOnCount", &CStoreReview::m_ShowOnCount);
    info.field("m_MajorCountReset", &CStoreReview::m_MajorCountReset);
    info.field("m_PlayerPrefs", &CStoreReview::m_PlayerPrefs);
    info.field("m_CurrentCount", &CStoreReview::m_CurrentCount);
    info.target("RateItClicked", &CStoreReview::RateItClicked);
    info.target("BuildAppStoreURL", &CStoreReview::BuildAppStoreURL);
}

void CStoreReview::RateItClicked() {
    engine::Preferences* prefs = engine::Preferences::current();
    if (!prefs) return;
    prefs->setString(m_PlayerPrefs, "-1");
    prefs->save();
}

void CStoreReview::OnEnable() {
    engine::Preferences* prefs = engine::Preferences::current();
    if (!prefs) return;
    if (!prefs->hasKey(m_PlayerPrefs)) prefs->setString(m_PlayerPrefs, "0");
    // A count of another form (damage, another program) starts over from 0 and is written back
    // below, rather than failing every launch before the prompt hides itself.
    int count = 0;
    if (!engine::parseInt(prefs->getString(m_PlayerPrefs), count)) count = 0;
    m_CurrentCount = count;

    bool show = false;
    if (m_CurrentCount == -1) {
        m_CurrentCount = m_MajorCountReset < -2 ? -2 : 0;
    } else if (m_CurrentCount >= m_ShowOnCount) {
        m_CurrentCount = 0;
        show = true;
    } else {
        m_CurrentCount += 1;
    }
    prefs->setString(m_PlayerPrefs, engine::formatNumber(m_CurrentCount));
    // Hidden before the save: a save that fails must not leave the prompt over the title.
    if (!show) object().setActive(false);
    prefs->save();
}

void CStoreReview::BuildAppStoreURL() {
    COpenURL* links = m_OpenURLComp.get();
    if (!links) return;
    Game* game = m_GameComp.get();
    if (!game) return;
    const Game::CProductSettings& product = game->m_ProductSettings;
    if (product.m_AppleAppStoreId.size() <= 8)
        Util::Log(this, "Incomplete Apple App Store Id", &object(), Logging::_LogType::Error);
    links->BuildStoreURLs(product);
}
