#pragma once
// The ad-unit ids the advert back-end asks for adverts with: one record per advert type, each with
// an id per platform. The ad-unit strings of the remote configuration fill them; the back-end reads
// them for every request and keeps its other per-type settings beside the ids.
#include <string>

struct CAdUnitRecord {
    std::string m_AndroidAppID;
    std::string m_IOSAppID;
};

struct CBannerDetails : CAdUnitRecord {
    bool m_Enabled = true;  // banners are shown at all
};
struct CFullscreenDetails : CAdUnitRecord {};
struct CRewardedVideo : CAdUnitRecord {};
struct COpenAtStart : CAdUnitRecord {};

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
