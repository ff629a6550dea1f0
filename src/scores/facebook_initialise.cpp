/*
 * Downloads profile pictures and puts them on sprites. Message targets such as UpdateIcon check
 * their input and start a routine; the routine takes a request from RequestPicture, waits for it,
 * lets PictureFrom turn the bytes into a texture and stores that on the matching entry of
 * m_PlayerData before a sprite is touched. The entries of m_PlayerData are the shared state: the
 * first is the player, and the routines look entries up again after a wait rather than hold
 * references across it. Instance finds the component once its Start has run.
 */
#include "scores/facebook_initialise.h"

#include "core/logging.h"
#include "core/util.h"
#include "engine/image.h"
#include "engine/numbers.h"
#include "engine/runtime.h"
#include "graphics/sprite.h"
#include "platform/platform_settings.h"
#include "scores/game_services.h"

#include <stdexcept>

namespace {

// A function-local static is built on first use, so the slot does not depend on the order in which
// globals are initialised. It is returned by reference because Start assigns it and Instance reads
// it.
engine::Ref<CFacebookInitialise>& instanceSlot() {
    static engine::Ref<CFacebookInitialise> instance;
    return instance;
}

// The sprite draws the texture with a material of its own, kept as its override so that a rebuild
// of the sprite keeps the picture, and no other sprite of the same sheet shows it.
void ShowOnSprite(CSprite& sprite, const std::shared_ptr<engine::Texture>& texture) {
    // A sprite without a renderer still gets the override and the texture; the last step is
    // skipped for it.
    engine::MeshRenderer* renderer = sprite.m_Components.m_Renderer.get();
    auto material = std::make_shared<engine::Material>();
    // The copy starts from the override if there is one, else from the renderer's material, else
    // from a default material. The contents are copied, not the pointer, so setting mainTexture
    // below leaves the source material as it was.
    if (const auto& current = sprite.m_ColourAndMaterial.m_MaterialOverride) *material = *current;
    else if (renderer && renderer->material) *material = *renderer->material;
    material->mainTexture = texture;
    sprite.m_ColourAndMaterial.m_MaterialOverride = material;
    sprite.m_Misc.m_Texture = texture;
    if (renderer) renderer->material = material;
}

}  // namespace

// One flag for all instances of the component. FixedUpdate sets it while m_EnableFacebook is on,
// and switching that off later does not clear it there.
bool CFacebookInitialise::m_FacebookInitialised = false;

// ---- registration ---------------------------------------------------------------------------------

void CFacebookInitialise::CPlayerPrefsData::describe(engine::ClassInfo& info) {
    // The name is passed apart from the member pointer, so renaming a member in C++ leaves the
    // registered name as it was; the two have to be changed together on purpose.
    info.field("m_OverwriteOnLogin", &CPlayerPrefsData::m_OverwriteOnLogin);
    info.field("m_PlayerPrefsName", &CPlayerPrefsData::m_PlayerPrefsName);
}

void CFacebookInitialise::CProfilePictureQuads::CQuadData::describe(engine::ClassInfo& info) {
    info.field("m_Quad", &CQuadData::m_Quad);
    info.field("m_FacebookId", &CQuadData::m_FacebookId);
}

void CFacebookInitialise::CProfilePictureQuads::describe(engine::ClassInfo& info) {
    info.field("m_ProfileImageTexture", &CProfilePictureQuads::m_ProfileImageTexture);
    info.field("m_PlayerQuads", &CProfilePictureQuads::m_PlayerQuads);
    info.field("m_Quads", &CProfilePictureQuads::m_Quads);
}

void CFacebookInitialise::CInviteData::describe(engine::ClassInfo& info) {
    info.field("m_AppLinksURL", &CInviteData::m_AppLinksURL);
    info.field("m_ImagePreviewURL", &CInviteData::m_ImagePreviewURL);
    info.field("m_PanelTitle", &CInviteData::m_PanelTitle);
    info.field("m_Message", &CInviteData::m_Message);
    info.field("m_Data", &CInviteData::m_Data);
    info.field("m_OnInviteSucessfullMessages", &CInviteData::m_OnInviteSucessfullMessages);
}

void CFacebookInitialise::CUserData::describe(engine::ClassInfo& info) {
    info.field("m_UserName", &CUserData::m_UserName);
    info.field("m_ActualUserName", &CUserData::m_ActualUserName);
    info.field("m_FacebookId", &CUserData::m_FacebookId);
    info.field("m_SocialId", &CUserData::m_SocialId);
    info.field("m_GamerId", &CUserData::m_GamerId);
    info.field("m_PushId", &CUserData::m_PushId);
    info.field("m_MiscData", &CUserData::m_MiscData);
    info.field("m_State", &CUserData::m_State);
    info.field("m_UV", &CUserData::m_UV);
    info.field("m_ProfileImage", &CUserData::m_ProfileImage);
}

void CFacebookInitialise::CMessageCallbacks::describe(engine::ClassInfo& info) {
    info.field("m_OnIntialiseCompleteMessages", &CMessageCallbacks::m_OnIntialiseCompleteMessages);
    info.field("m_OnLoginCompleteMessages", &CMessageCallbacks::m_OnLoginCompleteMessages);
    info.field("m_OnLogOutCompleteMessages", &CMessageCallbacks::m_OnLogOutCompleteMessages);
    info.field("m_OnUserProfilePictureLoaded", &CMessageCallbacks::m_OnUserProfilePictureLoaded);
    info.field("m_OnCompleteLoadedMessages", &CMessageCallbacks::m_OnCompleteLoadedMessages);
    info.field("m_OnFriendsDataLoadedMessages", &CMessageCallbacks::m_OnFriendsDataLoadedMessages);
}

void CFacebookInitialise::describe(engine::ClassInfo& info) {
    using C = CFacebookInitialise;
    info.field("m_EnableFacebook", &C::m_EnableFacebook);
    info.field("m_EnableAutoLogin", &C::m_EnableAutoLogin);
    info.field("m_GetFriendData", &C::m_GetFriendData);
    info.field("m_GetFriendImages", &C::m_GetFriendImages);
    info.field("m_ShareURL", &C::m_ShareURL);
    info.field("m_PlayerPrefsData", &C::m_PlayerPrefsData);
    info.field("m_ProfilePictureQuads", &C::m_ProfilePictureQuads);
    info.field("m_InviteData", &C::m_InviteData);
    info.field("m_PlayerData", &C::m_PlayerData);
    info.field("m_MessageCallbacks", &C::m_MessageCallbacks);
    // The routines LoadProfileImage and GetUserPicture are not among the targets. UpdateIcon and
    // LoadFriendProfileImages reach the first of them through StartRoutine.
    info.target("UpdateIcon", &C::UpdateIcon);
    info.target("UpdateFriendIcons", &C::UpdateFriendIcons);
    info.target("LoadFriendProfileImages", &C::LoadFriendProfileImages);
    info.target("UpdatePlayerQuad", &C::UpdatePlayerQuad);
    info.target("ShowInviteAllPanel", &C::ShowInviteAllPanel);
}

// ---- state and look-ups -----------------------------------------------------------------------------

CFacebookInitialise* CFacebookInitialise::Instance() { return instanceSlot().get(); }

// A component that starts later takes the slot over from an earlier one.
void CFacebookInitialise::Start() { instanceSlot() = this; }

// Checked on every fixed step rather than once in Start, so switching m_EnableFacebook on later
// still takes effect at the next step.
void CFacebookInitialise::FixedUpdate() {
    if (m_EnableFacebook) m_FacebookInitialised = true;
}

// The operation's name goes into the exception text, so the message tells which call needed the
// player. The reference points into m_PlayerData and is good only until that vector is resized or
// replaced.
CFacebookInitialise::CUserData& CFacebookInitialise::RequirePlayer(const char* operation) {
    if (m_PlayerData.empty())
        throw std::runtime_error(std::string("CFacebookInitialise.") + operation + ": no player entry in m_PlayerData");
    return m_PlayerData.front();
}

// The check is written out here because this method is const and RequirePlayer is not.
const std::string& CFacebookInitialise::GetUserId() const {
    if (m_PlayerData.empty()) throw std::runtime_error("CFacebookInitialise.GetUserId: no player entry in m_PlayerData");
    return m_PlayerData.front().m_FacebookId;
}

// The search runs from the front, so of two entries with the same id the earlier one is found, and
// the player comes before any friend. The pointer goes stale when m_PlayerData is resized.
CFacebookInitialise::CUserData* CFacebookInitialise::FindPlayerUsingFacebookId(const std::string& id) {
    for (CUserData& user : m_PlayerData)
        if (user.m_FacebookId == id) return &user;
    return nullptr;
}

CFacebookInitialise::CUserData* CFacebookInitialise::FindPlayerUsingGamerId(const std::string& id) {
    for (CUserData& user : m_PlayerData)
        if (user.m_GamerId == id) return &user;
    return nullptr;
}

// Looking up a friend has a side effect: the entry is marked LoadingImage, and the caller has to
// set it back, as LoadProfileImage does at its end.
CFacebookInitialise::CUserData* CFacebookInitialise::GetUserDataFromFacebookID(const std::string& id) {
    CUserData& player = RequirePlayer("GetUserDataFromFacebookID");
    // The search below would find the player as well; returning early is what keeps the player's
    // m_State unchanged.
    if (player.m_FacebookId == id) return &player;
    CUserData* user = FindPlayerUsingFacebookId(id);
    if (user) user->m_State = _DataState::LoadingImage;
    return user;
}

// ---- pictures ---------------------------------------------------------------------------------------

std::string CFacebookInitialise::PictureAddress(const std::string& endpoint, const std::string& id) {
    // "." and ".." would be read as steps up the endpoint's path, whatever they are encoded as.
    if (endpoint.empty() || id.empty() || id == "." || id == "..") return {};
    // The slash is added only where it is missing: with the id 42, the endpoints "base" and
    // "base/" both give "base/42/picture?width=128&height=128".
    std::string address = endpoint;
    if (address.back() != '/') address += '/';
    return address + engine::Http::escape(id) + "/picture?width=128&height=128";
}

// A request comes back in either case. An unusable address yields one that has already failed, so
// the routines wait for it and read its error just as they do after a real download.
std::shared_ptr<engine::HttpRequest> CFacebookInitialise::RequestPicture(const std::string& id) {
    const std::string& endpoint = engine::PlatformSettings::current().socialGraphUrl;
    const std::string address = PictureAddress(endpoint, id);
    if (address.empty())
        return engine::Http::shared().failed(
            "", endpoint.empty() ? "no graph endpoint is set (social.graph_url)" : "the user id is not a path segment");
    engine::HttpOptions options;
    // The cap is handed to the download itself, so that an oversized reply need not be taken in
    // whole first.
    options.maxBytes = kMaxPictureBytes;
    return engine::Http::shared().get(address, options);
}

// The checks run from cheap to costly: the outcome, the byte count, the size in the header, then
// the decoding. The text in problem is written only when null is returned.
std::shared_ptr<engine::Texture> CFacebookInitialise::PictureFrom(const engine::HttpRequest& request,
                                                                  std::string& problem) {
    if (!request.succeeded()) {
        problem = request.error();
        return nullptr;
    }
    const auto& bytes = request.bytes();
    // Exactly 2097152 bytes still pass. The check stands here too because this function accepts
    // any request, including one made without maxBytes.
    if (bytes.size() > kMaxPictureBytes) {
        problem = "larger than " + std::to_string(kMaxPictureBytes) + " bytes";
        return nullptr;
    }
    // The size is read from the header before anything is decoded, so a small file that claims a
    // huge picture is refused before it costs memory.
    const auto size = engine::Image::measure(bytes);
    if (!size) {
        problem = "not an image";
        return nullptr;
    }
    // A picture of 1024 x 1024 passes; one of 1025 x 10 is refused, because either side alone can
    // exceed the limit.
    if (size->first > kMaxPictureSide || size->second > kMaxPictureSide) {
        problem = std::to_string(size->first) + " x " + std::to_string(size->second) + " pixels, more than " +
                  std::to_string(kMaxPictureSide) + " on a side";
        return nullptr;
    }
    auto image = engine::Image::decode(bytes);
    // A header that can be measured does not prove that the rest decodes, so the result is tested
    // again.
    if (!image || image->empty()) {
        problem = "not an image";
        return nullptr;
    }
    return engine::Texture::fromImage(std::move(*image), "profile picture");
}

// Writes the log line and nothing more. The old picture stays because the callers leave
// m_ProfileImage alone when no texture came.
void CFacebookInitialise::LogPictureProblem(const std::string& id, const std::string& problem) {
    Util::Log(this, "[ Profile picture of '" + id + "' not loaded: " + problem + "; the old picture stays ]",
              &object(), Logging::_LogType::Network);
}

// Without a current runtime the routine is discarded and no picture is loaded.
void CFacebookInitialise::StartRoutine(engine::Routine routine) {
    if (engine::Runtime* runtime = engine::Runtime::current()) runtime->startRoutine(*this, std::move(routine));
}

// The parameters are taken by value because the routine goes on after its caller has returned;
// references to the caller's strings would dangle after the wait.
engine::Routine CFacebookInitialise::LoadProfileImage(std::string id, engine::Ref<CSprite> sprite) {
    RequirePlayer("LoadProfileImage");
    auto request = RequestPicture(id);
    co_await engine::waitFor(request);
    // Looked up after the wait, since the user list may have changed during the download. When the
    // id has no entry, the routine ends without touching the sprite.
    CUserData* found = GetUserDataFromFacebookID(id);
    if (!found) co_return;
    std::string problem;
    auto texture = PictureFrom(*request, problem);
    // Both look-ups search from the front and nothing is awaited between them, so this is the same
    // entry as found and is not null.
    CUserData* user = FindPlayerUsingFacebookId(id);
    if (texture) {
        user->m_ProfileImage = texture;
        // The sprite may be gone by now, or none was given, as from LoadFriendProfileImages. The
        // texture has been stored on the user either way.
        if (CSprite* target = sprite.get()) ShowOnSprite(*target, texture);
    } else {
        LogPictureProblem(id, problem);
    }
    found->m_State = _DataState::Idle;
}

engine::Routine CFacebookInitialise::GetUserPicture(std::string id) {
    RequirePlayer("GetUserPicture").m_State = _DataState::ImageLoaded;
    auto request = RequestPicture(id);
    co_await engine::waitFor(request);
    // Fetched anew, because a reference taken before the wait could point into storage the vector
    // has since released.
    CUserData& player = RequirePlayer("GetUserPicture");
    std::string problem;
    auto texture = PictureFrom(*request, problem);
    if (!texture) {
        // Nothing arrived, so nothing is announced as loaded.
        LogPictureProblem(id, problem);
        player.m_State = _DataState::Idle;
        co_return;
    }
    if (CUserData* user = FindPlayerUsingFacebookId(player.m_FacebookId)) user->m_ProfileImage = texture;
    // The texture is stored before this call because UpdatePlayerQuad asks the game services to
    // copy the user's picture. The messages go out last, when the sprites are set and the state is
    // Idle again.
    UpdatePlayerQuad("");
    player.m_State = _DataState::Idle;
    Util::ProcessMessages(m_MessageCallbacks.m_OnUserProfilePictureLoaded, this);
}

// The text "2,12345" splits at the first comma into index 2 and id "12345"; further commas stay in
// the id. All checks come before the entry is written, so a bad argument changes nothing.
void CFacebookInitialise::UpdateIcon(std::string arguments) {
    RequirePlayer("UpdateIcon");
    const auto comma = arguments.find(',');
    if (comma == std::string::npos) throw std::runtime_error("UpdateIcon wants \"index,userId\", not \"" + arguments + "\"");
    int index = 0;
    if (!engine::parseInt(arguments.substr(0, comma), index)) throw std::runtime_error("UpdateIcon: the index is not a number");
    auto& quads = m_ProfilePictureQuads.m_Quads;
    if (index < 0 || static_cast<std::size_t>(index) >= quads.size())
        throw std::out_of_range("UpdateIcon: no picture entry " + std::to_string(index));
    const std::string id = arguments.substr(comma + 1);
    // The entry keeps the new id even if the download fails. The picture itself reaches the sprite
    // only if m_PlayerData has a user with that id, since LoadProfileImage stops otherwise.
    quads[static_cast<std::size_t>(index)].m_FacebookId = id;
    StartRoutine(LoadProfileImage(id, quads[static_cast<std::size_t>(index)].m_Quad));
}

void CFacebookInitialise::UpdateFriendIcons(std::string) { UpdateIcon("0," + GetUserId()); }

// Index 0 is the player, so the loop starts at 1. The routines are started one after another
// without waiting for each other, and the empty sprite reference means that only m_ProfileImage is
// filled.
void CFacebookInitialise::LoadFriendProfileImages() {
    RequirePlayer("LoadFriendProfileImages");
    for (std::size_t i = 1; i < m_PlayerData.size(); ++i) StartRoutine(LoadProfileImage(m_PlayerData[i].m_FacebookId, {}));
}

void CFacebookInitialise::UpdatePlayerQuad(std::string) {
    // This test comes before RequirePlayer, so a scene without player sprites needs no player
    // entry.
    if (m_ProfilePictureQuads.m_PlayerQuads.empty()) return;
    const CUserData& player = RequirePlayer("UpdatePlayerQuad");
    if (auto* services = GameServices::CGameServices::Instance()) services->CopyUserPictureToTexture();
    for (const auto& ref : m_ProfilePictureQuads.m_PlayerQuads) {
        CSprite* sprite = ref.get();
        if (!sprite) continue;
        // Without a texture the sprite keeps its material, but the UV rectangle below is still
        // applied.
        if (const auto& texture = m_ProfilePictureQuads.m_ProfileImageTexture) ShowOnSprite(*sprite, texture);
        const engine::Rect& uv = player.m_UV;
        // The height is negated, which runs the picture the other way up: a rectangle of 0, 0, 1,
        // 1 becomes the override 0, 0, 1, -1.
        sprite->m_UVSettings.m_Override = engine::Vec4{uv.x, uv.y, uv.width, -uv.height};
        // Called last, so that the update sees both the new texture and the new UV override.
        sprite->UpdateObjectFromInspector(true);
    }
}

ENGINE_RECORD_NAMED(CFacebookInitialise::CPlayerPrefsData, "CFacebookInitialise.CPlayerPrefsData")
ENGINE_RECORD_NAMED(CFacebookInitialise::CProfilePictureQuads::CQuadData,
                    "CFacebookInitialise.CProfilePictureQuads.CQuadData")
ENGINE_RECORD_NAMED(CFacebookInitialise::CProfilePictureQuads, "CFacebookInitialise.CProfilePictureQuads")
ENGINE_RECORD_NAMED(CFacebookInitialise::CInviteData, "CFacebookInitialise.CInviteData")
ENGINE_RECORD_NAMED(CFacebookInitialise::CUserData, "CFacebookInitialise.CUserData")
ENGINE_RECORD_NAMED(CFacebookInitialise::CMessageCallbacks, "CFacebookInitialise.CMessageCallbacks")
ENGINE_COMPONENT(CFacebookInitialise, void)
