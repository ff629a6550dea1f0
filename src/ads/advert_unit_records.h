#pragma once
// The advert back-end's per-type records: one per advert type, each with an ad-unit id per
// platform beside that type's settings, state and message lists. The ad-unit strings of the
// remote configuration fill the ids; the back-end reads them for every request.
#include "core/messages.h"
#include "engine/registry.h"

#include <string>
#include <vector>

struct CAdUnitRecord {
    std::string m_AndroidAppID;
    std::string m_IOSAppID;
};

struct CBannerArray;

struct CBannerDetails : CAdUnitRecord {
    enum class _Type { Banner = 0, MediumRectangle = 1, FullBanner = 2, Leaderboard = 3, SmartBanner = 4, Adaptive = 5 };

    bool m_Enabled = true;  // banners are shown at all
    bool m_ManualLoadBanner = false;
    float m_BannerTimer = -1;  // refresh period; only 15 s or more is used
    std::vector<CBannerArray> m_BannerFailArray;
    int m_BannerFailCount = 0;
    float m_InternalBannerTimer = 0;

    std::vector<CBannerArray>& BannerFailArray() { return m_BannerFailArray; }
    int BannerFailCount() const { return m_BannerFailCount; }
    static void describe(engine::ClassInfo& info);
};

// One rung of the banner's fail ladder: from this many failures on, this size.
struct CBannerArray {
    int m_FailCount = 0;
    CBannerDetails::_Type m_BannerType = CBannerDetails::_Type::Adaptive;
    static void describe(engine::ClassInfo& info);
};

struct CFullscreenDetails : CAdUnitRecord {
    bool m_Enabled = true;
    bool m_ManualLoadFullscreen = false;
    static void describe(engine::ClassInfo& info);
};

struct CRewardedVideo : CAdUnitRecord {
    bool m_Enabled = true;
    bool m_ManualLoadRewarded = false;
    int m_FailedCheckAmount = 5;  // show failures left before rewarded adverts are given up
    MessageList m_OnWatchedMessages;
    MessageList m_OnLoadedMessages;
    MessageList m_OnFailedMessages;
    MessageList m_OnClosedVideoMessages;
    MessageList m_OnTotalFailedMessages;
    static void describe(engine::ClassInfo& info);
};

struct COpenAtStart : CAdUnitRecord {
    MessageList m_OnClosedMessages;  // the app-open step is over
    MessageList m_OnLoadedMessages;  // the app-open advert loaded, opened or was skipped
    static void describe(engine::ClassInfo& info);
};

// The four records as the back-end holds them.
struct CAdvertUnitRecords {
    CBannerDetails m_BannerDetails;
    CFullscreenDetails m_FullscreenDetails;
    CRewardedVideo m_RewardedVideoDetails;
    COpenAtStart m_OpenAtStartDetails;
};

// Implemented by the advert front door: the records of the back-end it drives, or null when that
// back-end takes no ad-unit ids (the do-nothing back-ends).
class IAdvertUnitRecordsHolder {
public:
    virtual CAdvertUnitRecords* AdvertUnitRecords() = 0;

protected:
    ~IAdvertUnitRecordsHolder() = default;
};

ENGINE_ENUM(CBannerDetails::_Type, {"Banner", 0}, {"MediumRectangle", 1}, {"FullBanner", 2}, {"Leaderboard", 3},
            {"SmartBanner", 4}, {"Adaptive", 5})
