/*
 * Turns the text of the data file into a CDataFile holding plain values, touching no game state
 * itself. Read parses the text, then walks the root's sections in ascending position, converting
 * attributes through small helpers that throw DataFileError with the section and item named.
 * Because results gather in a local object, a throw at any point discards them all. ApplyTo later
 * copies a finished result into the services, so the optionals left empty here decide which
 * existing lists survive.
 */
#include "scores/game_services_data.h"

#include "core/util.h"
#include "engine/numbers.h"
#include "scores/xml_parser.h"

namespace GameServices {

namespace {

// Indexed by root position and used only in error text, so the order must match the positions
// passed to section(), which must stay below 7.
const char* const kSections[] = {"settings", "(unread)", "notifications", "achievements",
                                 "leaderboards", "social", "share"};

const XmlElement& section(const XmlElement& root, std::size_t index) {
    const XmlElement* element = root.ChildElement(index);
    if (!element)
        throw DataFileError(std::string("data file: root child ") + std::to_string(index) + " (" + kSections[index] +
                            ") is missing or not an element");
    return *element;
}

// Attribute `index` of a section or item; `what` names it in the error.
const std::string& attribute(const IXmlNode& node, std::size_t index, const std::string& what) {
    // The type is checked before the cast because a child may be something other than an element.
    // Such a child ends in the same error as a missing attribute; it is not skipped.
    if (node.Type() == XmlNodeType::Element) {
        const auto& attributes = static_cast<const XmlElement&>(node).attributeList;
        if (index < attributes.size()) return attributes[index].value;
    }
    throw DataFileError("data file: " + what + " has no attribute " + std::to_string(index));
}

int wholeNumber(const std::string& text, const std::string& what) {
    int value = 0;
    if (!engine::parseInt(text, value)) throw DataFileError("data file: " + what + " is not a whole number: " + text);
    return value;
}

long long wholeNumber64(const std::string& text, const std::string& what) {
    long long value = 0;
    if (!engine::parseInt64(text, value))
        throw DataFileError("data file: " + what + " is not a whole number: " + text);
    return value;
}

float decimal(const std::string& text, const std::string& what) {
    float value = 0;
    if (!engine::parseFloat(text, value)) throw DataFileError("data file: " + what + " is not a number: " + text);
    return value;
}

// Every piece between commas, nothing trimmed, empty pieces kept ("" gives one empty id).
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        // For "a,,b" the commas are at 1 and 2: start 0 gives "a", start 2 gives an empty piece,
        // and start 3 finds no comma and gives "b". After a trailing comma, start equals the
        // length, which substr accepts, giving a last empty piece.
        const std::size_t comma = text.find(',', start);
        pieces.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return pieces;
        start = comma + 1;
    }
}

// Unlike the number helpers, unknown text does not throw: it gives None, with which Sort leaves
// the rows unordered.
_LeaderboardOrdering ordering(const std::string& text) {
    const std::string lower = Util::ToLower(text);
    if (lower == "lowtohigh") return _LeaderboardOrdering::LowestToHighest;
    if (lower == "hightolow") return _LeaderboardOrdering::HighestToLowest;
    return _LeaderboardOrdering::None;
}

// The index counts from 0, so the first achievement is reported as "achievement 0".
std::string itemName(const char* kind, std::size_t index) { return std::string(kind) + " " + std::to_string(index); }

}  // namespace

std::optional<CDataFile> CDataFile::Read(const std::string& text) {
    XmlParser parser(text);
    const XmlElement* root = parser.Parse();
    // An empty result is not an error: Import then applies nothing.
    if (!root) return std::nullopt;

    CDataFile file;
    const XmlElement& settings = section(*root, 0);
    file.m_Enable = Util::ParseBool(attribute(settings, 0, "settings"));

    const XmlElement& notifications = section(*root, 2);
    if (!notifications.childList.empty() && !notifications.attributeList.empty()) {
        // The time and the list must be set together: ApplyTo tests only m_Notifications before
        // dereferencing both.
        file.m_NotificationDisplayTime =
            static_cast<float>(wholeNumber(notifications.attributeList[0].value, "notifications display time"));
        std::vector<CNotification> list;
        for (std::size_t i = 0; i < notifications.childList.size(); ++i) {
            const IXmlNode& item = *notifications.childList[i];
            const std::string what = itemName("notification", i);
            CNotification n;
            n.m_Title = attribute(item, 0, what);
            n.m_Description = attribute(item, 1, what);
            n.m_DisplayTime = static_cast<float>(wholeNumber(attribute(item, 2, what), what + " display time"));
            n.m_ID = attribute(item, 3, what);
            list.push_back(std::move(n));
        }
        file.m_Notifications = std::move(list);
    }

    const XmlElement& achievements = section(*root, 3);
    file.m_AchievementsEnabled = Util::ParseBool(attribute(achievements, 0, "achievements"));
    file.m_ShowBannerIcon = Util::ParseBool(attribute(achievements, 1, "achievements"));
    file.m_AchievementDisplayTime = decimal(attribute(achievements, 2, "achievements"), "achievements display time");
    // There is no test for children here, so a section without any yields an empty list, and
    // ApplyTo replaces the current achievements with it.
    for (std::size_t i = 0; i < achievements.childList.size(); ++i) {
        const IXmlNode& item = *achievements.childList[i];
        const std::string what = itemName("achievement", i);
        // Completion and progress are not in the file, so each entry starts uncompleted with a
        // count of 0.
        CAchievementData a;
        a.m_ID = attribute(item, 0, what);
        a.m_Title = attribute(item, 1, what);
        a.m_Description = attribute(item, 2, what);
        a.m_Filename = attribute(item, 3, what);
        a.m_Points = wholeNumber(attribute(item, 4, what), what + " points");
        a.m_UnlockCompletedCount = wholeNumber(attribute(item, 5, what), what + " unlock count");
        a.m_Enabled = Util::ParseBool(attribute(item, 6, what));
        a.m_Internal = Util::ParseBool(attribute(item, 7, what));
        // An empty attribute still yields one empty id, so this list always has at least one
        // entry.
        a.m_ShowOnCompleted = splitAtCommas(attribute(item, 8, what));
        file.m_Achievements.push_back(std::move(a));
    }

    const XmlElement& leaderboards = section(*root, 4);
    // Without children the optional stays empty and the boards already in the services are kept.
    if (!leaderboards.childList.empty()) {
        std::vector<CLeaderboardData> list;
        for (std::size_t i = 0; i < leaderboards.childList.size(); ++i) {
            const IXmlNode& item = *leaderboards.childList[i];
            const std::string what = itemName("leaderboard", i);
            // Duration, type and row limit keep their defaults, so a board read here is Infinite,
            // Global and holds up to 100 items, ranked by highest score.
            CLeaderboardData board;
            board.m_Name = attribute(item, 0, what);
            board.m_Description = attribute(item, 2, what);
            board.m_Ordering = ordering(attribute(item, 3, what));
            board.m_InitialScore = wholeNumber64(attribute(item, 4, what), what + " initial score");
            board.m_Enabled = Util::ParseBool(attribute(item, 5, what));
            list.push_back(std::move(board));
        }
        file.m_Leaderboards = std::move(list);
    }

    // Called only for its throw when the section is absent; the result is not needed.
    section(*root, 5);
    const XmlElement& share = section(*root, 6);
    // No children is accepted, one or two are rejected, and nothing in the section is stored.
    if (!share.childList.empty() && share.childList.size() < 3)
        throw DataFileError("data file: share section has " + std::to_string(share.childList.size()) +
                            " children, fewer than three");
    return file;
}

}  // namespace GameServices
