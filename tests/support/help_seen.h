#pragma once
// Tests that open tables from the boot scene mark the once-only help pages as seen, so the rules
// page that greets a new player does not sit over the table they are about to tap.
#include "engine/preferences.h"

#include <filesystem>

inline void markHelpPagesSeen(engine::Preferences& prefs) {
    for (const char* page : {"solitaireHelp", "pyramidSolitaireHelp", "clockSolitaireHelp", "memoryHelp", "pairsHelp",
                             "highLowHelp", "howToPlay1"})
        prefs.setString(page, "1");
    prefs.save();
}

// The same for a data folder the executable will use.
inline void markHelpPagesSeen(const std::filesystem::path& dataDir) {
    std::filesystem::create_directories(dataDir);
    auto prefs = engine::Preferences::open(dataDir / "preferences.db");
    markHelpPagesSeen(*prefs);
}
