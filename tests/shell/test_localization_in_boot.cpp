// The boot scene in every language: each string id the scene shows is in the table with a
// translation for every language; a choice in either settings dialog switches every text and the
// chosen-language marks at once; and in each language every screen's, dialog's and rules page's
// texts stay inside their buttons, panels and the view, with every letter in the font.
#include "support/boot_scene.h"

#include "core/localization.h"
#include "engine/components.h"
#include "engine/resources.h"
#include "graphics/bitmap_font.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Every "@" id the boot scene's texts name, in scene order, each once.
std::vector<std::string> sceneIds() {
    std::ifstream in(std::string(CARDGAMES_SOURCE_ASSETS) + "/scenes/boot.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    std::vector<std::string> ids;
    std::set<std::string> seen;
    std::vector<const nlohmann::json*> todo{&scene["objects"]};
    while (!todo.empty()) {
        const nlohmann::json& objects = *todo.back();
        todo.pop_back();
        for (const auto& o : objects) {
            for (const auto& c : o.value("components", nlohmann::json::array()))
                if (c["type"] == "CBaseBitmapFont") {
                    const std::string text = c["m_Settings"].value("m_UnmodifiedText", "");
                    if (!text.empty() && text[0] == '@' && seen.insert(text).second) ids.push_back(text.substr(1));
                }
            if (o.contains("children")) todo.push_back(&o["children"]);
        }
    }
    return ids;
}

class LocalizationInBootTest : public BootSceneTest {
protected:
    LocalizationInBootTest() : BootSceneTest({.width = 540, .height = 960}) {}

    CLocalization& localization() { return *CLocalization::Instance(); }
    std::string shown(const std::string& path) {
        engine::SceneObject* o = runtime->find(path);
        EXPECT_TRUE(o) << path;
        CBaseBitmapFont* text = o ? o->getComponent<CBaseBitmapFont>() : nullptr;
        return text ? text->m_Settings.m_DefaultText : "";
    }
};

TEST_F(LocalizationInBootTest, EverySceneIdHasAStringTranslatedIntoEveryLanguage) {
    const std::vector<std::string> ids = sceneIds();
    ASSERT_GT(ids.size(), 40u) << "the scene's captions are string ids";
    const CLocalization& loc = localization();
    ASSERT_TRUE(loc.DataLoaded());
    ASSERT_EQ(loc.m_Languages.size(), 4u);
    for (const std::string& id : ids) {
        const CLocalization::CTextString* found = nullptr;
        for (const auto& s : loc.m_Strings)
            if (lower(s.m_StringName) == lower(id)) found = &s;
        if (!found) {
            ADD_FAILURE() << "the scene shows \"@" << id << "\", which the string table does not have";
            continue;
        }
        EXPECT_FALSE(found->m_DefaultText.empty()) << id;
        for (const auto& language : loc.m_Languages) {
            if (language.m_Abbreviation == "en_UK") continue;  // the default text is the English one
            bool translated = false;
            for (const auto& t : found->m_Strings)
                translated = translated || (t.m_Abbreviation == language.m_Abbreviation && !t.m_DefaultText.empty());
            EXPECT_TRUE(translated) << "\"" << id << "\" has no " << language.m_ActualLanguageString << " text";
        }
    }
}

TEST_F(LocalizationInBootTest, FirstRunStoresEnglishAndTheTitleShowsIt) {
    // The tests run with no device language of the table (LANG=C.UTF-8 or none).
    EXPECT_EQ(prefs->getString("localizationId", ""), "en_UK");
    EXPECT_EQ(shown("Title/Logo"), "Solitaire");
    EXPECT_EQ(shown("Title/KlondikeButton/Label"), "Klondike");
}

TEST_F(LocalizationInBootTest, TheLanguageRowSwitchesEveryTextAndTheMarkAtOnce) {
    tap("Title/SettingsButton");
    ASSERT_TRUE(active("TitleSettings"));
    EXPECT_TRUE(active("TitleSettings/Languages/English/Chosen"));
    EXPECT_FALSE(active("TitleSettings/Languages/German/Chosen"));

    tap("TitleSettings/Languages/German");
    EXPECT_EQ(prefs->getString("localizationId", ""), "de_DE");
    EXPECT_EQ(shown("TitleSettings/Heading"), "Einstellungen");
    EXPECT_EQ(shown("Title/Logo"), "Solitär");  // behind the dialog, without a restart
    EXPECT_TRUE(active("TitleSettings/Languages/German/Chosen"));
    EXPECT_FALSE(active("TitleSettings/Languages/English/Chosen"));
    EXPECT_FALSE(runtime->find("Shell/SettingsDialog/Languages/English/Chosen")->activeSelf())
        << "the in-game dialog's row follows as well";
    EXPECT_TRUE(runtime->find("Shell/SettingsDialog/Languages/German/Chosen")->activeSelf());

    // A label shrunk to fit its button in one language is drawn at full size again in another.
    engine::SceneObject* highLow = runtime->find("Title/HighLowButton/Label");
    tap("TitleSettings/Languages/French");
    EXPECT_EQ(shown("Title/HighLowButton/Label"), "Plus ou moins");
    EXPECT_LT(highLow->transform().localScale().x, 0.95f);
    tap("TitleSettings/Languages/English");
    EXPECT_FLOAT_EQ(highLow->transform().localScale().x, 1.0f);

    tap("TitleSettings/Languages/Spanish");
    EXPECT_EQ(shown("TitleSettings/Heading"), "Ajustes");
    tap("TitleSettings/DoneButton");
    frames(20);

    // The in-game dialog's row works the same.
    tap("Title/KlondikeButton");
    tap("Shell/HUD/SettingsButton");
    ASSERT_TRUE(active("Shell/SettingsDialog"));
    EXPECT_TRUE(active("Shell/SettingsDialog/Languages/Spanish/Chosen"));
    tap("Shell/SettingsDialog/Languages/French");
    EXPECT_EQ(prefs->getString("localizationId", ""), "fr_FR");
    EXPECT_EQ(shown("Shell/Klondike/MovesCaption"), "Coups");
    EXPECT_EQ(shown("Shell/SettingsDialog/Heading"), "Paramètres");
    tap("Shell/SettingsDialog/Languages/English");
    EXPECT_EQ(shown("Shell/Klondike/MovesCaption"), "Moves");
}

TEST_F(LocalizationInBootTest, AnIdMissingFromTheTableShowsTheIdItself) {
    CBaseBitmapFont* logo = runtime->find("Title/Logo")->getComponent<CBaseBitmapFont>();
    logo->SetText("no_such_caption", true);
    EXPECT_EQ(logo->m_Settings.m_DefaultText, "no_such_caption");
}

// ---- the device's language ------------------------------------------------------------------------

// The scene started with the locale variables set as given (and restored after).
class DeviceLanguageInBootTest : public BootSceneTest {
protected:
    DeviceLanguageInBootTest() : BootSceneTest({.width = 540, .height = 960, .bootInSetUp = false}) {}
    void SetUp() override {
        for (int i = 0; i < 3; ++i)
            if (const char* value = std::getenv(kNames[i])) saved_[i] = value;
        BootSceneTest::SetUp();
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) {
            if (saved_[i]) setenv(kNames[i], saved_[i]->c_str(), 1);
            else unsetenv(kNames[i]);
        }
        BootSceneTest::TearDown();
    }
    void bootWith(const char* lcAll, const char* lang) {
        if (lcAll) setenv("LC_ALL", lcAll, 1);
        else unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", lang, 1);
        boot();
    }
    std::string logo() { return runtime->find("Title/Logo")->getComponent<CBaseBitmapFont>()->m_Settings.m_DefaultText; }

    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> saved_[3];
};

TEST_F(DeviceLanguageInBootTest, WithNoStoredChoiceTheDevicesLanguageShows) {
    bootWith(nullptr, "fr_FR.UTF-8");
    EXPECT_EQ(logo(), "Réussite");
    EXPECT_EQ(prefs->getString("localizationId", ""), "fr_FR");
}

TEST_F(DeviceLanguageInBootTest, AVariantOfATableLanguageShowsThatLanguage) {
    bootWith("de_AT.UTF-8", "fr_FR.UTF-8");  // LC_ALL comes first
    EXPECT_EQ(logo(), "Solitär");
}

TEST_F(DeviceLanguageInBootTest, AStoredChoiceWinsOverTheDevice) {
    prefs->setString("localizationId", "de_DE");
    bootWith(nullptr, "fr_FR.UTF-8");
    EXPECT_EQ(logo(), "Solitär");
    EXPECT_EQ(prefs->getString("localizationId", ""), "de_DE");
}

TEST_F(DeviceLanguageInBootTest, TheCLocaleShowsEnglish) {
    bootWith(nullptr, "C");
    EXPECT_EQ(logo(), "Solitaire");
    EXPECT_EQ(prefs->getString("localizationId", ""), "en_UK");
}

// ---- every text fits, in every language ---------------------------------------------------------

struct Box {
    float left, right, bottom, top;
};

Box boxOf(const engine::Bounds& b) {
    return {b.center.x - b.extents.x, b.center.x + b.extents.x, b.center.y - b.extents.y, b.center.y + b.extents.y};
}

class FitTest : public LocalizationInBootTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The bounds of the object's own drawn mesh; none when it draws nothing.
    static std::optional<Box> drawn(engine::SceneObject* o) {
        engine::MeshRenderer* r = o ? o->getComponent<engine::MeshRenderer>() : nullptr;
        if (!r || !r->enabled() || r->mesh.vertices.empty()) return std::nullopt;
        return boxOf(r->bounds());
    }
    static bool inside(const Box& inner, const Box& outer, float slack) {
        return inner.left >= outer.left - slack && inner.right <= outer.right + slack &&
               inner.bottom >= outer.bottom - slack && inner.top <= outer.top + slack;
    }

    // Shows the object, lets its texts and fade run, and checks every text under it.
    void check(const std::string& path) {
        engine::SceneObject* root = runtime->find(path);
        ASSERT_TRUE(root) << path;
        const bool was = root->activeSelf();
        root->setActive(true);
        frames(30);
        int checked = 0;
        for (CBaseBitmapFont* text : root->getComponentsInChildren<CBaseBitmapFont>()) {
            engine::SceneObject& o = text->object();
            if (!o.activeInHierarchy()) continue;
            const auto box = drawn(&o);
            if (!box) continue;
            ++checked;
            const std::string who = o.path() + " \"" + text->m_Settings.m_DefaultText + "\" in " + GetParam();
            // Inside the designed screen.
            EXPECT_TRUE(inside(*box, {-540, 540, -960, 960}, 2)) << who << " leaves the screen";
            engine::SceneObject* parent = o.parent();
            if (o.name() == "Label" && parent) {
                if (const auto button = drawn(parent)) {
                    EXPECT_TRUE(inside(*box, *button, 2)) << who << " is wider than its button";
                }
            }
            if (parent && (o.name() == "Heading" || o.name() == "Rules")) {
                const auto panel = drawn(runtime->find(parent->path() + "/Panel"));
                if (panel) {
                    EXPECT_TRUE(inside(*box, *panel, 0)) << who << " leaves its panel";
                }
                const auto ok = drawn(runtime->find(parent->path() + "/OkButton"));
                if (ok && o.name() == "Rules") {
                    EXPECT_GT(box->bottom, ok->top) << who << " runs into the OK button";
                }
            }
        }
        EXPECT_GT(checked, 0) << path;
        root->setActive(was);
        frames(2);
    }
};

TEST_P(FitTest, EveryTextFitsItsBoxAndHasEveryLetter) {
    localization().SetLanguageCode(GetParam());
    frames(2);
    check("Title");
    prefs->setString("ratePromptCount", "10");  // the prompt's turn to show
    check("Title/RatePrompt");
    check("TitleSettings");
    runtime->find("Title")->setActive(false);
    runtime->find("Shell")->setActive(true);
    for (const char* screen : {"Klondike", "Pyramid", "Clock", "Memory", "Pairs", "HighLow", "Spider"})
        check(std::string("Shell/") + screen);
    for (const char* dialog :
         {"PauseDialog", "SettingsDialog", "WonDialog", "MemoryCompletedDialog", "PairsCompletedDialog",
          "HighLowCompletedDialog", "HighLowFailedDialog", "PyramidCompletedDialog", "ClockCompletedDialog",
          "ClockGameOverDialog", "solitaireHelp", "pyramidSolitaireHelp", "clockSolitaireHelp", "memoryHelp",
          "pairsHelp", "highLowHelp"})
        check(std::string("Shell/") + dialog);
    EXPECT_FALSE(logged("Cannot Find Letter")) << "a letter of " << GetParam() << " is not in the font";
    EXPECT_FALSE(logged("Failed String")) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Languages, FitTest, ::testing::Values("en_UK", "fr_FR", "de_DE", "es_ES"));

}  // namespace
