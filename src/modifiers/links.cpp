#include "modifiers/links.h"

#include "engine/http.h"
#include "engine/links.h"

namespace {

const char* const kAndroidStorePage = "https://play.google.com/store/apps/details?id=";
const char* const kAppleStorePage = "https://apps.apple.com/app/";

std::string storeName(const std::string& productName) {
    std::string out;
    out.reserve(productName.size());
    for (char c : productName) {
        if (c == ' ' || c == '\t') out += '-';
        else if (c >= 'A' && c <= 'Z') out += static_cast<char>(c - 'A' + 'a');
        else out += c;
    }
    return out;
}

}  // namespace

void COpenURL::CURLData::describe(engine::ClassInfo& info) {
    info.field("m_StoreId", &CURLData::m_StoreId);
    info.field("m_URL", &CURLData::m_URL);
}

void COpenURL::CEmailData::describe(engine::ClassInfo& info) {
    info.field("m_Enabled", &CEmailData::m_Enabled);
    info.field("m_Address", &CEmailData::m_Address);
    info.field("m_Subject", &CEmailData::m_Subject);
    info.field("m_Body", &CEmailData::m_Body);
}

void COpenURL::describe(engine::ClassInfo& info) {
    info.field("m_URLEnabled", &COpenURL::m_URLEnabled);
    info.field("m_DefaultURL", &COpenURL::m_DefaultURL);
    info.field("m_UrlData", &COpenURL::m_UrlData);
    info.field("m_EmailData", &COpenURL::m_EmailData);
    info.target("OpenURL", static_cast<void (COpenURL::*)(engine::SceneObject*)>(&COpenURL::OpenURL));
}

ENGINE_RECORD_NAMED(COpenURL::CURLData, "COpenURL.CURLData")
ENGINE_RECORD_NAMED(COpenURL::CEmailData, "COpenURL.CEmailData")
ENGINE_COMPONENT(COpenURL, void)

void COpenURL::OpenURL() { OpenURL(&object()); }

void COpenURL::OpenURL(engine::SceneObject* /*object*/) {
    if (m_EmailData.m_Enabled) {
        // The address is part of the configuration and goes as it is.
        engine::openLink("mailto:" + m_EmailData.m_Address + "?subject=" + MyEscapeURL(m_EmailData.m_Subject) +
                         "&body=" + MyEscapeURL(m_EmailData.m_Body));
        return;
    }
    if (!m_URLEnabled) return;
    bool opened = false;
    for (std::size_t i = 0; i < m_UrlData.size(); ++i) {
        const CURLData& entry = m_UrlData[i];
        if (entry.m_StoreId != _StoreId::Google && entry.m_StoreId != _StoreId::Android) continue;
        opened = true;
        engine::openLink(entry.m_URL);
    }
    if (!opened) engine::openLink(m_DefaultURL);
}

void COpenURL::SetURL(std::string url) { m_DefaultURL = std::move(url); }

void COpenURL::SetStoreURL(_StoreId store, std::string url) {
    for (CURLData& entry : m_UrlData) {
        if (entry.m_StoreId != store) continue;
        entry.m_URL = std::move(url);
        return;
    }
}

std::string COpenURL::MyEscapeURL(const std::string& text) {
    std::string escaped = engine::Http::escape(text);
    // The escaping writes spaces as "%20" already; a "+" left by any other escaping means a space.
    std::string out;
    out.reserve(escaped.size());
    for (char c : escaped) {
        if (c == '+') out += "%20";
        else out += c;
    }
    return out;
}

std::string COpenURL::StoreURL(_StoreId store, const Game::CProductSettings& product) {
    switch (store) {
    case _StoreId::Google:
    case _StoreId::Android: return kAndroidStorePage + engine::Http::escape(product.m_PackageName);
    case _StoreId::Apple:
        return kAppleStorePage + engine::Http::escape(storeName(product.m_ProductName)) + "/id" +
               engine::Http::escape(product.m_AppleAppStoreId);
    default: return {};
    }
}

void COpenURL::BuildStoreURLs(const Game::CProductSettings& product) {
    for (CURLData& entry : m_UrlData) {
        if (entry.m_StoreId == _StoreId::Google || entry.m_StoreId == _StoreId::Android ||
            entry.m_StoreId == _StoreId::Apple)
            entry.m_URL = StoreURL(entry.m_StoreId, product);
    }
}

void COpenURL::BuildStoreURLs() {
    if (const Game* game = Game::Instance()) BuildStoreURLs(game->m_ProductSettings);
}
