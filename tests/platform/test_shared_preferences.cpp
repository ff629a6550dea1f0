// The phone's shared preferences: typed reads with defaults, edits on commit, the JSON files under
// the data folder, and refused names.
#include "engine/data_folder.h"
#include "platform/shared_preferences.h"

#include <gtest/gtest.h>

#include <filesystem>

using engine::SharedPreferences;
using engine::SharedPreferencesStore;

TEST(SharedPreferences, TypedReadsGiveTheDefaultOnMissingKeyOrOtherType) {
    SharedPreferencesStore store(false);
    SharedPreferences& f = store.open("f");
    f.edit().putInt("i", 7).putFloat("x", 0.5f).putString("s", "text").commit();
    EXPECT_EQ(f.getInt("i", -1), 7);
    EXPECT_FLOAT_EQ(f.getFloat("x", -1), 0.5f);
    EXPECT_EQ(f.getString("s", "d"), "text");
    // A stored value is not converted on reading: "s" holds text, so the integer read gives -1,
    // and the float read of "i" below gives 2 although 7 is stored there.
    EXPECT_EQ(f.getInt("s", -1), -1);
    EXPECT_EQ(f.getString("i", "d"), "d");
    EXPECT_FLOAT_EQ(f.getFloat("i", 2), 2);
    EXPECT_EQ(f.getInt("missing", 3), 3);
    EXPECT_TRUE(f.contains("i"));
    EXPECT_FALSE(f.contains("missing"));
}

TEST(SharedPreferences, EditsTakeEffectOnCommitOnly) {
    SharedPreferencesStore store(false);
    SharedPreferences& f = store.open("f");
    f.edit().putInt("a", 1).putInt("b", 2).commit();
    // The edit object keeps its changes to itself; until its commit the file answers with the last
    // committed values, so "a" is still present and "c" missing.
    auto edit = f.edit();
    edit.remove("a").putInt("c", 3);
    EXPECT_TRUE(f.contains("a"));
    EXPECT_FALSE(f.contains("c"));
    edit.commit();
    EXPECT_FALSE(f.contains("a"));
    EXPECT_EQ(f.getInt("c", 0), 3);
    f.edit().putInt("d", 4).clear().commit();  // a clear applies first
    EXPECT_EQ(f.all().size(), 1u);
    EXPECT_EQ(f.getInt("d", 0), 4);
}

TEST(SharedPreferences, PersistentFilesLiveUnderTheDataFolder) {
    // The process id in the name keeps test processes that run side by side out of each other's
    // files.
    const auto root = std::filesystem::temp_directory_path() / ("shared-prefs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    engine::DataFolder::setRoot(root);
    {
        // The block ends the first store's life, so the values checked below must come from the
        // files and not from its memory.
        SharedPreferencesStore store(true);
        store.setPackageName("org.example.game");
        store.defaultFile().edit().putInt("IABTCF_gdprApplies", 1).putString("IABTCF_TCString", "CP").commit();
        store.open(engine::kMediationPreferencesFile).edit().putFloat("f", 1.25f).commit();
    }
    EXPECT_TRUE(std::filesystem::exists(root / "shared_prefs" / "org.example.game_preferences.json"));
    SharedPreferencesStore again(true);
    again.setPackageName("org.example.game");
    EXPECT_EQ(again.defaultFile().getInt("IABTCF_gdprApplies", -1), 1);
    EXPECT_EQ(again.defaultFile().getString("IABTCF_TCString", ""), "CP");
    EXPECT_FLOAT_EQ(again.open(engine::kMediationPreferencesFile).getFloat("f", 0), 1.25f);
    const auto dump = again.dump();
    // Two entries of the default file and one of the mediation file, which comes first in the dump
    // although it was opened last.
    ASSERT_EQ(dump.size(), 3u);
    EXPECT_EQ(dump[0].first, "com.google.android.gms.ads.mediation:f");
    EXPECT_EQ(dump[0].second, "1.25");
    std::filesystem::remove_all(root);
}

TEST(SharedPreferences, DamagedOrOddlyShapedFileReadsWhatItCan) {
    struct Case {
        const char* text;
        std::size_t entries;
        bool damaged;
    };
    // A text that is not a JSON object counts as damaged and yields nothing. Inside an object an
    // odd entry is dropped alone: 1.5 as an int, a number as a string, two types at once, an int
    // beyond 32 bits or a float beyond its range; a whole 2 is taken as a float.
    const Case cases[] = {
        {"", 0, true},
        {R"({"a":{"int":1},"b":{"float":1.5},"c":{"string":"x"}})" "\n", 3, false},
        {"[1,2]", 0, true},
        {R"({"a":{"int":1},"b":{"int":1.5},"c":{"string":2},"d":{"int":1,"string":"x"},"e":3})", 1, false},
        {R"({"big":{"int":99999999999},"f":{"float":2},"s":{"string":"x"},"huge":{"float":1e300}})", 2, false},
    };
    for (const auto& c : cases) {
        bool damaged = false;
        auto values = SharedPreferences::parseJson(c.text, &damaged);
        EXPECT_EQ(values.size(), c.entries) << c.text;
        EXPECT_EQ(damaged, c.damaged) << c.text;
    }
}

TEST(SharedPreferences, NamesFromOutsideAreRefused) {
    SharedPreferencesStore store(false);
    for (const char* bad : {"", "../escape", "a/b", ".hidden", "with space", "nul\x01"})
        EXPECT_THROW(store.open(bad), std::invalid_argument) << bad;
    store.setPackageName("../evil");
    // A refused package name does not throw as open does; the default file then gets this fixed
    // name.
    EXPECT_EQ(store.defaultFileName(), "app_preferences");
}
