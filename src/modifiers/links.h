#pragma once
// COpenURL opens an e-mail link, the store pages of the build's store or a default address. Links
// go through engine::openLink, which hands http, https and mailto links to the desktop's opener
// (never through a shell) and refuses anything else. The rate prompt fills the store entries with
// the product's store pages (BuildStoreURLs); the cross-promotion panel sets them one by one.
#include "core/game.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class COpenURL : public engine::Behaviour {
public:
    enum class _StoreId { Google = 0, Android = 1, SlideMe = 2, Apple = 3, Windows = 4, WP8 = 5, Amazon = 6, Samsung = 7 };

    struct CURLData {
        _StoreId m_StoreId = _StoreId::Google;
        std::string m_URL;
        static void describe(engine::ClassInfo& info);
    };

    struct CEmailData {
        bool m_Enabled = false;
        std::string m_Address;
        std::string m_Subject;
        std::string m_Body;
        static void describe(engine::ClassInfo& info);
    };

    bool m_URLEnabled = true;  // store and default links may be opened
    std::string m_DefaultURL;
    std::vector<CURLData> m_UrlData;
    CEmailData m_EmailData;

    static void describe(engine::ClassInfo& info);

    // The same as OpenURL(own scene object).
    void OpenURL();
    // Message target (the object is not used): the e-mail link when it is on; otherwise, when links
    // are enabled, every Google and Android entry in list order, or the default address when none.
    void OpenURL(engine::SceneObject* object);
    void SetURL(std::string url);
    // Sets the URL of the first entry of that store; nothing when there is none.
    void SetStoreURL(_StoreId store, std::string url);
    // URL escaping in which a space comes out as "%20" and a "+" stays "%2B".
    static std::string MyEscapeURL(const std::string& text);

    // The store page of the product for a store, from the product settings: Google and Android get
    // the Android store page of the package name, Apple the iOS store page of the product name
    // (lower case, blanks as "-") and the Apple store id. Empty for the other stores.
    static std::string StoreURL(_StoreId store, const Game::CProductSettings& product);
    // Gives every Google, Android and Apple entry its store page; other entries keep their address.
    void BuildStoreURLs(const Game::CProductSettings& product);
    // The same from the root's product settings; nothing without a root.
    void BuildStoreURLs();
};

ENGINE_ENUM(COpenURL::_StoreId, {"Google", 0}, {"Android", 1}, {"SlideMe", 2}, {"Apple", 3}, {"Windows", 4},
            {"WP8", 5}, {"Amazon", 6}, {"Samsung", 7})
