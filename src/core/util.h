#pragma once
// Static helpers every subsystem uses: the log call, sending message lists and asking rules,
// parsing message arguments, the shared and per-call random numbers, a point-in-bounds test,
// scene walks, an XML child lookup, enumeration parsing and a signed angle.
#include "core/logging.h"
#include "core/messages.h"
#include "engine/curve.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/registry.h"

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace pugi {
class xml_node;
}

// Thrown by the parse helpers on missing fields or text that is not a number or member name.
class ParseError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class Util {
public:
    // ---- logging
    // Writes `text` to the console (and the on-screen log) when the root's log settings let lines of
    // `type` through. The sender does not appear in the output.
    static void Log(const void* sender, const std::string& text, engine::SceneObject* context,
                    Logging::_LogType type);

    // ---- messages and rules
    // Sends every switched-on record in order; `sender` may be null. A failure inside one send is
    // swallowed; a failure while walking the list ends the list.
    static void ProcessMessages(MessageList& list, engine::Component* sender);
    // Writes the text into every record's argument (switched-off ones too), then sends each.
    static void ProcessMessages(MessageList& list, const std::string& arguments);
    // Sends every record with the sender and no target.
    static void ProcessMessages(engine::Component* sender, MessageList& list);
    // One rule query: clears Game's rule answer, asks the rule's receiver, returns the answer.
    static bool CheckIfWeCanPassRules(ComponentMessenger::MessageData& rule);
    // A rule list: switched-off rules and rules without a receiver are skipped, the first "no"
    // fails the list, an empty list passes.
    static bool CheckRuleList(MessageList& rules);
    // Called by the scene tool when message lists change; nothing at run time.
    static void UpdateInspectorMessages(MessageList&) {}

    // ---- parsing (numbers never depend on the locale)
    // True when the first ","-field is "1" or contains "true" in any letter case.
    static bool ParseBool(const std::string& text);
    static engine::Vec2 Parse2(const std::string& text);
    static engine::Vec3 Parse3(const std::string& text);
    static engine::Vec4 Parse4(const std::string& text);
    // One decimal field, surrounding blanks allowed; throws ParseError.
    static float ParseFloat(const std::string& text);
    static int BoolToInt(bool value) { return value ? 1 : 0; }

    // The member of enumeration T whose name equals the text; throws ParseError otherwise.
    template <class T>
    static T CheckAndReturnEnum(const std::string& text) {
        static_assert(std::is_enum_v<T>, "T must be an enumerated type");
        static_assert(engine::EnumNames<T>::known, "T has no member names (ENGINE_ENUM)");
        auto value = engine::enumFromName<T>(text);
        if (!value) throw ParseError("\"" + text + "\" is not a member of the enumeration");
        return *value;
    }

    // ---- random numbers
    // Seeds the shared generator from the clock and remembers its state.
    static void BuildRandomSeed();
    static void StoreRandomState();
    static void UseOriginalRandomState();
    // -1 seeds from the clock.
    static void SetRandomSeed(int seed);
    // From the shared generator: min included, max excluded.
    static int GetNextRandom(int min, int max);
    // From a generator made for this call (seed -1: the clock): min included, max excluded.
    static int RandomRange(int min, int max, int seed);
    // Swaps two random items (drawn from a generator seeded with `seed`, -1: the clock) until
    // `amount` swaps of distinct positions are made; at least one draw is made. Lists of fewer
    // than two items are returned unchanged.
    template <class T>
    static std::vector<T>& ShuffleList(std::vector<T>& list, int amount, int seed) {
        if (list.size() < 2) return list;
        engine::Random random = makeRandom(seed);
        const int count = static_cast<int>(list.size());
        do {
            int i = random.range(0, count);
            int j = random.range(0, count);
            if (i != j) {
                std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
                --amount;
            }
        } while (amount > 0);
        return list;
    }

    // ---- scene and geometry
    // False for a null object; otherwise whether the object's renderer bounds hold the point
    // (x and y). An object without a renderer is an error (logged, then thrown).
    static bool IsClickWithinArea(engine::Vec3 point, engine::SceneObject* object);
    // Every scene object, active or not (optionally only roots), in scene order. The pointers are
    // valid for the current frame.
    static std::vector<engine::SceneObject*> GetAllObjectsInScene(bool onlyRoots);
    // Depth first: each child carrying a T, followed by its own result; children without a T are
    // not descended into.
    template <class T>
    static std::vector<T*> GetAllChildren(engine::SceneObject* object) {
        std::vector<T*> out;
        collectChildren<T>(object, out);
        return out;
    }
    // The largest key time, 0 without keys or when every key time is below 0.
    static float GetMaxTime(const engine::AnimationCurve& curve);
    // Degrees from a to b, signed about the axis.
    static float AngleSigned(engine::Vec3 a, engine::Vec3 b, engine::Vec3 axis);
    // The first child whose name contains the text in any letter case; an empty node otherwise.
    static pugi::xml_node GetNode(const pugi::xml_node& node, const std::string& text);

    // ---- text helpers
    static std::string ToLower(std::string text);
    static std::vector<std::string> Split(const std::string& text, char separator);

private:
    static engine::Random makeRandom(int seed);
    template <class T>
    static void collectChildren(engine::SceneObject* object, std::vector<T*>& out) {
        if (!object) return;
        for (std::size_t i = 0; i < object->childCount(); ++i) {
            engine::SceneObject* child = object->child(i);
            if (T* t = child->getComponent<T>()) {
                out.push_back(t);
                collectChildren<T>(child, out);
            }
        }
    }
};
