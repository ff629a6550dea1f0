/*
 * Keeps currency balances and pots in memory and mirrors them to the player preferences as text.
 * Start publishes the instance and loads both lists, creating an entry for a key that has none.
 * After that a message or a direct call changes a balance or a pot in memory, then
 * SaveCurrencyData or SavePotData rewrites its whole list and flushes the preferences.
 * SaveCurrencyData also refreshes the payout percentages, and SavePotData also feeds the pots, so
 * neither is a plain write.
 */
#include "extras/bank.h"

#include "core/util.h"
#include "engine/numbers.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "extras/extras_log.h"

#include <cmath>

namespace {

// An empty part is found in any text, so an empty pot name matches the first pot in the list.
bool containsIgnoringCase(const std::string& text, const std::string& part) {
    return Util::ToLower(text).find(Util::ToLower(part)) != std::string::npos;
}

// A failed write is reported and swallowed: the caller carries on, and the changed values stay in
// memory for the next save to try again.
void savePreferences() {
    engine::Preferences* prefs = engine::Preferences::current();
    if (!prefs) return;
    try {
        prefs->save();
    } catch (const std::exception& e) {
        extras::refuse("CVirtualBankAndPots", std::string("the bank could not be saved: ") + e.what());
    }
}

// Wins as a percentage of what went out: with 50 out and 40 won, 100 / 50 * 40 gives 80.
float payout(const CVirtualBankAndPots::CVirtualCurrency& c) { return 100.0f / c.m_TotalOut * c.m_TotalWins; }

}  // namespace

void CVirtualBankAndPots::CVirtualCurrency::describe(engine::ClassInfo& info) {
    info.field("m_Type", &CVirtualCurrency::m_Type);
    info.field("m_CurrencySymbol", &CVirtualCurrency::m_CurrencySymbol);
    info.field("m_CurrentAmount", &CVirtualCurrency::m_CurrentAmount);
    info.field("m_InitialValue", &CVirtualCurrency::m_InitialValue);
    info.field("m_TotalWins", &CVirtualCurrency::m_TotalWins);
    info.field("m_TotalOut", &CVirtualCurrency::m_TotalOut);
    info.field("m_PercentagePayout", &CVirtualCurrency::m_PercentagePayout);
}

void CVirtualBankAndPots::CPot::describe(engine::ClassInfo& info) {
    info.field("m_Title", &CPot::m_Title);
    info.field("m_CurrentAmount", &CPot::m_CurrentAmount);
    info.field("m_TriggerAmount", &CPot::m_TriggerAmount);
    info.field("m_MinMaxStakePercentage", &CPot::m_MinMaxStakePercentage);
    info.field("m_Currency", &CPot::m_Currency);
}

// Message targets take a single string, so AddCurrency packs its three values into one text and
// AddCreditToPots accepts an argument it does not read.
void CVirtualBankAndPots::describe(engine::ClassInfo& info) {
    info.field("m_Stake", &CVirtualBankAndPots::m_Stake);
    info.field("m_CurrentBet", &CVirtualBankAndPots::m_CurrentBet);
    info.field("m_VirtualCurrencies", &CVirtualBankAndPots::m_VirtualCurrencies);
    info.field("m_Pots", &CVirtualBankAndPots::m_Pots);
    info.field("m_OnUpdateMessages", &CVirtualBankAndPots::m_OnUpdateMessages);
    info.target("AddCreditToPots", &CVirtualBankAndPots::AddCreditToPots);
    info.target("AddCurrency", &CVirtualBankAndPots::AddCurrency);
    info.target("CollectPot", &CVirtualBankAndPots::CollectPot);
}

// The key is built from the registered enum name, for example "currency.Coin", so renaming an
// enumerator there would orphan the values players have already stored. Two list entries of the
// same type share one key, and the later one in the list overwrites the earlier.
std::string CVirtualBankAndPots::CurrencyKey(_VirtualCurrency type) {
    return std::string("currency.") + engine::enumName(type);
}

// Walks the text field by field. In "5,2,1" start goes 0, 2, 4 and then 6, one past the end. In
// "5,2" it is already 4, beyond the size of 3, when the third field is wanted, so the result is
// empty.
std::optional<CVirtualBankAndPots::StoredCurrency> CVirtualBankAndPots::ParseStoredCurrency(std::string_view text) {
    float values[3];
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        // A start equal to the size is still allowed: it is the empty field after a trailing
        // comma, which is left to parseFloat. Beyond the size, substr would throw.
        if (start > text.size()) return std::nullopt;
        std::size_t comma = text.find(',', start);
        std::string_view field = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (!engine::parseFloat(field, values[i])) return std::nullopt;
        start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
    }
    return StoredCurrency{values[0], values[1], values[2]};
}

void CVirtualBankAndPots::Start() {
    // The bank started last becomes the one that Instance() returns.
    m_Instance = this;
    CreateLoadModifyPots();
}

void CVirtualBankAndPots::CreateLoadModifyPots() {
    engine::Preferences* prefs = engine::Preferences::current();
    // On this path the amounts keep whatever the fields already hold; the initial values are not
    // applied.
    if (!prefs) {
        extras::refuse("CVirtualBankAndPots", "no player preferences; the bank starts empty");
        return;
    }
    for (CVirtualCurrency& c : m_VirtualCurrencies) {
        const std::string key = CurrencyKey(c.m_Type);
        if (!prefs->hasKey(key)) {
            // On a first run only the amount comes from the initial value. The two totals are
            // stored as the fields hold them.
            c.m_CurrentAmount = c.m_InitialValue;
            prefs->setString(key, Util::ToLower(engine::formatNumber(c.m_CurrentAmount) + "," +
                                                engine::formatNumber(c.m_TotalWins) + "," +
                                                engine::formatNumber(c.m_TotalOut)));
        } else if (auto stored = ParseStoredCurrency(prefs->getString(key))) {
            c.m_CurrentAmount = stored->amount;
            c.m_TotalWins = stored->won;
            c.m_TotalOut = stored->out;
        } else {
            // One damaged entry must not cost the others their values: this one starts afresh.
            extras::refuse("CVirtualBankAndPots", "the stored \"" + key + "\" is not \"amount,won,out\" (\"" +
                                                      prefs->getString(key) + "\"); it starts at its initial value");
            // The fresh values stay in memory only. The damaged text remains in the preferences
            // until the next SaveCurrencyData replaces it.
            c.m_CurrentAmount = c.m_InitialValue;
            c.m_TotalWins = 0;
            c.m_TotalOut = 0;
        }
        c.m_PercentagePayout = payout(c);
    }
    for (CPot& pot : m_Pots) {
        const std::string key = PotKey(pot);
        // Parsed into a local first, so a text that is not a number cannot disturb the pot's own
        // amount.
        float amount = 0;
        if (!prefs->hasKey(key)) prefs->setString(key, "0.0");
        else if (engine::parseFloat(prefs->getString(key), amount)) pot.m_CurrentAmount = amount;
        else extras::refuse("CVirtualBankAndPots", "the stored \"" + key + "\" is not a number; the pot keeps " +
                                                       engine::formatNumber(pot.m_CurrentAmount));
    }
    savePreferences();
}

// Returns the first entry of the type, or null. The pointer leads into m_VirtualCurrencies and
// dies when that vector reallocates.
CVirtualBankAndPots::CVirtualCurrency* CVirtualBankAndPots::FindCurrency(_VirtualCurrency type) {
    for (CVirtualCurrency& c : m_VirtualCurrencies)
        if (c.m_Type == type) return &c;
    return nullptr;
}

// Code that changes an amount or a total must end here, or both the stored text and
// m_PercentagePayout go stale. The percentage is refreshed even when there are no preferences to
// write to.
void CVirtualBankAndPots::SaveCurrencyData() {
    engine::Preferences* prefs = engine::Preferences::current();
    for (CVirtualCurrency& c : m_VirtualCurrencies) {
        if (prefs)
            prefs->setString(CurrencyKey(c.m_Type), Util::ToLower(engine::formatNumber(c.m_CurrentAmount) + "," +
                                                                  engine::formatNumber(c.m_TotalWins) + "," +
                                                                  engine::formatNumber(c.m_TotalOut)));
        c.m_PercentagePayout = payout(c);
    }
    savePreferences();
}

// Every call makes every pot grow by its own random draw, so call it once per event and not merely
// to flush. With a range of 0.1 to 0.5, a pot at 9.8 ends between 9.9 and 10.3. The draw is added
// as it is, without being scaled by m_Stake.
void CVirtualBankAndPots::SavePotData() {
    engine::Preferences* prefs = engine::Preferences::current();
    for (CPot& pot : m_Pots) {
        pot.m_CurrentAmount += engine::Random::shared().range(pot.m_MinMaxStakePercentage.x, pot.m_MinMaxStakePercentage.y);
        if (prefs) prefs->setString(PotKey(pot), engine::formatNumber(pot.m_CurrentAmount));
    }
    savePreferences();
}

// Changes the win total but not the balance, and sends no update messages.
void CVirtualBankAndPots::AddCreditToPots(std::string) {
    if (m_VirtualCurrencies.empty()) {
        extras::refuse("CVirtualBankAndPots", "AddCreditToPots: there is no currency to credit");
        return;
    }
    // The stake counts as won by the first currency, whatever its type.
    m_VirtualCurrencies.front().m_TotalWins += m_Stake;
    SaveCurrencyData();
    SavePotData();
}

// "Coin,25,1" adds 25 to both the coin balance and its wins; "Coin,25,0" adds it to the balance
// alone. Fields after the third are ignored.
void CVirtualBankAndPots::AddCurrency(std::string arguments) {
    const auto fields = Util::Split(arguments, ',');
    float amount = 0;
    if (fields.size() < 3) {
        extras::refuse("CVirtualBankAndPots", "AddCurrency wants \"type,amount,winflag\", not \"" + arguments + "\"");
        return;
    }
    if (!engine::parseFloat(fields[1], amount)) {
        extras::refuse("CVirtualBankAndPots", "AddCurrency: \"" + fields[1] + "\" is not an amount");
        return;
    }
    // Whatever type the text names, the coins take the amount.
    if (CVirtualCurrency* coin = FindCurrency(_VirtualCurrency::Coin)) {
        coin->m_CurrentAmount += amount;
        // Only the exact text "1" counts as a win; "true" or " 1" does not.
        if (fields[2] == "1") coin->m_TotalWins += amount;
        SaveCurrencyData();
    }
    // Sent after the save, so receivers read finished amounts, and sent even when there is no Coin
    // entry to change.
    Util::ProcessMessages(m_OnUpdateMessages, this);
}

// The balance has no floor: deducting 8 from 5 leaves -3 and raises the out total by 8. A caller
// that needs cover must check for it first.
void CVirtualBankAndPots::DeductFromCurrency(_VirtualCurrency currency, float value, bool processMessages) {
    CVirtualCurrency* c = FindCurrency(currency);
    if (!c) {
        extras::refuse("CVirtualBankAndPots", std::string("no ") + engine::enumName(currency) + " currency to deduct from");
        return;
    }
    c->m_CurrentAmount -= value;
    c->m_TotalOut += value;
    SaveCurrencyData();
    if (processMessages) Util::ProcessMessages(m_OnUpdateMessages, this);
}

// Both lookups come before the first change, so a refused collection leaves pot and coins as they
// were. A pot at 12 with a trigger of 10 drops to 2, the coins lose 10, and the closing save then
// feeds all pots again.
void CVirtualBankAndPots::CollectPot(std::string potname) {
    CPot* pot = FindPot(potname);
    if (!pot) {
        extras::refuse("CVirtualBankAndPots", "CollectPot: no pot matches \"" + potname + "\"");
        return;
    }
    if (!FindCurrency(_VirtualCurrency::Coin)) {
        extras::refuse("CVirtualBankAndPots", "CollectPot: there is no Coin currency to pay from");
        return;
    }
    // Collecting takes the trigger amount even from a pot below it, which then goes negative.
    pot->m_CurrentAmount -= pot->m_TriggerAmount;
    // The update messages run inside this call, so receivers see the pot already reduced but not
    // yet stored or fed.
    DeductFromCurrency(_VirtualCurrency::Coin, pot->m_TriggerAmount, true);
    SavePotData();
}

// Matches part of a title and takes the first hit in list order: "gold" finds "Marigold" if it
// stands before "Gold Rush". The pot still belongs to m_Pots.
CVirtualBankAndPots::CPot* CVirtualBankAndPots::FindPot(const std::string& name) {
    for (CPot& pot : m_Pots)
        if (containsIgnoringCase(pot.m_Title, name)) return &pot;
    return nullptr;
}

// Goes on past matching pots that are not ready, whereas FindPot stops at the first match. Only a
// name that fits a single pot is sure to mean the same pot in both.
bool CVirtualBankAndPots::CanTriggerPot(const std::string& potname) const {
    for (const CPot& pot : m_Pots)
        if (containsIgnoringCase(pot.m_Title, potname) && pot.CanTrigger()) return true;
    return false;
}

ENGINE_RECORD_NAMED(CVirtualBankAndPots::CVirtualCurrency, "CVirtualBankAndPots.CVirtualCurrency")
ENGINE_RECORD_NAMED(CVirtualBankAndPots::CPot, "CVirtualBankAndPots.CPot")
ENGINE_COMPONENT(CVirtualBankAndPots, void)
