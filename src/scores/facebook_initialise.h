#pragma once
// CFacebookInitialise: profile pictures of the player and their friends, downloaded by plain GET
// requests from the social network's graph endpoint (the platform setting social.graph_url) onto
// textures and sprites. It has no social SDK and never signs in: IsLoggedIn is always false and the
// user list is scene data.
//
// A picture's address is the endpoint, the user id as one percent-encoded path segment, and
// "/picture?width=128&height=128". Downloads are capped in bytes and in pixels; a download that
// fails or is refused keeps the picture that was there and is logged.
#include "core/bases.h"
#include "core/messages.h"
#include "engine/http.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/render/texture.h"
#include "engine/routine.h"

#include <memory>
#include <string>
#include <vector>

class CSprite;

class CFacebookInitialise : public engine::Behaviour {
public:
    enum class _DataState { Idle = 0, LoadingImage = 1, LoadingData = 2, ImageLoaded = 3 };

    struct CPlayerPrefsData {
        bool m_OverwriteOnLogin = true;
        std::string m_PlayerPrefsName = "playername";
        static void describe(engine::ClassInfo& info);
    };
    struct CProfilePictureQuads {
        struct CQuadData {
            engine::Ref<CSprite> m_Quad;
            std::string m_FacebookId;
            static void describe(engine::ClassInfo& info);
        };
        std::shared_ptr<engine::Texture> m_ProfileImageTexture;
        std::vector<engine::Ref<CSprite>> m_PlayerQuads;
        std::vector<CQuadData> m_Quads;
        static void describe(engine::ClassInfo& info);
    };
    struct CInviteData {
        std::string m_AppLinksURL;
        std::string m_ImagePreviewURL;
        std::string m_PanelTitle;
        std::string m_Message;
        std::string m_Data;
        MessageList m_OnInviteSucessfullMessages;
        static void describe(engine::ClassInfo& info);
    };
    struct CUserData {
        std::string m_UserName;
        std::string m_ActualUserName;
        std::string m_FacebookId;
        std::string m_SocialId;
        std::string m_GamerId;
        std::string m_PushId;
        std::string m_MiscData;
        _DataState m_State = _DataState::Idle;
        engine::Rect m_UV;  // a texture rectangle
        std::shared_ptr<engine::Texture> m_ProfileImage;
        static void describe(engine::ClassInfo& info);

        const std::shared_ptr<engine::Texture>& ProfileImage() const { return m_ProfileImage; }
    };
    struct CMessageCallbacks {
        MessageList m_OnIntialiseCompleteMessages;
        MessageList m_OnLoginCompleteMessages;
        MessageList m_OnLogOutCompleteMessages;
        MessageList m_OnUserProfilePictureLoaded;
        MessageList m_OnCompleteLoadedMessages;
        MessageList m_OnFriendsDataLoadedMessages;
        static void describe(engine::ClassInfo& info);
    };

    bool m_EnableFacebook = true;
    bool m_EnableAutoLogin = true;
    bool m_GetFriendData = true;
    bool m_GetFriendImages = true;
    std::string m_ShareURL;
    CPlayerPrefsData m_PlayerPrefsData;
    CProfilePictureQuads m_ProfilePictureQuads;
    CInviteData m_InviteData;
    std::vector<CUserData> m_PlayerData;  // the first entry is the player
    CMessageCallbacks m_MessageCallbacks;

    static void describe(engine::ClassInfo& info);

    // A picture larger than this, in bytes or on either side in pixels, is refused.
    static constexpr std::size_t kMaxPictureBytes = 2u * 1024u * 1024u;
    static constexpr int kMaxPictureSide = 1024;

    // The component that started last.
    static CFacebookInitialise* Instance();
    static bool m_FacebookInitialised;

    void Start() override;
    void FixedUpdate() override;

    bool IsLoggedIn() const { return false; }
    // The player entry's id. Throws std::runtime_error without a player entry.
    const std::string& GetUserId() const;

    CUserData* FindPlayerUsingFacebookId(const std::string& id);
    CUserData* FindPlayerUsingGamerId(const std::string& id);
    // The player entry when its id matches; else the first user with the id, now LoadingImage.
    CUserData* GetUserDataFromFacebookID(const std::string& id);

    // ---- message targets
    // "index,userId": the picture entry at the index takes the id and loads its picture.
    void UpdateIcon(std::string arguments);
    void UpdateFriendIcons(std::string arguments);
    void LoadFriendProfileImages();
    void UpdatePlayerQuad(std::string arguments);
    void ShowInviteAllPanel(std::string) {}

    // ---- deferred routines
    engine::Routine LoadProfileImage(std::string id, engine::Ref<CSprite> sprite);
    engine::Routine GetUserPicture(std::string id);

    // The picture's address, or empty when the id cannot be one path segment (empty, "." or "..")
    // or no endpoint is set.
    static std::string PictureAddress(const std::string& endpoint, const std::string& id);
    // The texture a finished picture request holds; null, with the reason in `problem`, when it
    // failed, is too large or is not an image.
    static std::shared_ptr<engine::Texture> PictureFrom(const engine::HttpRequest& request, std::string& problem);

private:
    CUserData& RequirePlayer(const char* operation);
    std::shared_ptr<engine::HttpRequest> RequestPicture(const std::string& id);
    void StartRoutine(engine::Routine routine);
    void LogPictureProblem(const std::string& id, const std::string& problem);
};

ENGINE_ENUM(CFacebookInitialise::_DataState, {"Idle", 0}, {"LoadingImage", 1}, {"LoadingData", 2}, {"ImageLoaded", 3})
