#pragma once
// CVirtualBankAndPots: a bank of virtual currencies (amount held, total won, total paid out) and
// jackpot pots that every stake feeds and that can be collected once they reach their trigger.
// Both live in the player preferences: "currency.<type>" holds "amount,won,out" and "pot.<title>"
// the pot's amount. Every change is saved at once, so a killed game keeps it.
#include "core/messages.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CVirtualBankAndPots : public engine::Behaviour {
public:
    enum class _VirtualCurrency { Coin = 0, Gems = 1, None = 2 };

    struct CVirtualCurrency {
        _VirtualCurrency m_Type = _VirtualCurrency::Coin;
        std::string m_CurrencySymbol = "$";
        float m_CurrentAmount = 0;
        float m_InitialValue = 0;
        float m_TotalWins = 0;
        float m_TotalOut = 0;
        float m_PercentagePayout = 0;  // computed: infinite or not a number while nothing was paid out

        static void describe(engine::ClassInfo& info);
    };

    struct CPot {
        std::string m_Title;
        float m_CurrentAmount = 0;
        float m_TriggerAmount = 10;
        engine::Vec2 m_MinMaxStakePercentage;  // the range added at every save of the pots
        _VirtualCurrency m_Currency = _VirtualCurrency::Coin;

        static void describe(engine::ClassInfo& info);
        bool CanTrigger() const { return m_CurrentAmount >= m_TriggerAmount; }
    };

    // The three numbers of a stored currency.
    struct StoredCurrency {
        float amount = 0, won = 0, out = 0;
    };

    float m_Stake = 1;
    float m_CurrentBet = 0;
    std::vector<CVirtualCurrency> m_VirtualCurrencies;
    std::vector<CPot> m_Pots;
    MessageList m_OnUpdateMessages;

    static void describe(engine::ClassInfo& info);
    static CVirtualBankAndPots* Instance() { return m_Instance.get(); }

    // ---- message targets
    void AddCreditToPots(std::string unused);
    void AddCurrency(std::string arguments);
    void CollectPot(std::string potname);

    // ---- code operations
    void DeductFromCurrency(_VirtualCurrency currency, float value, bool processMessages);
    bool CanTriggerPot(const std::string& potname) const;
    CPot* FindPot(const std::string& name);
    void SaveCurrencyData();
    void SavePotData();

    // The stored text of a currency: "amount,won,out" (more fields are ignored). None when it has
    // fewer than three fields or one of the three is not a number.
    static std::optional<StoredCurrency> ParseStoredCurrency(std::string_view text);
    static std::string CurrencyKey(_VirtualCurrency type);
    static std::string PotKey(const CPot& pot) { return "pot." + pot.m_Title; }

    void Start() override;

private:
    void CreateLoadModifyPots();
    CVirtualCurrency* FindCurrency(_VirtualCurrency type);
    static inline engine::Ref<CVirtualBankAndPots> m_Instance;
};

ENGINE_ENUM(CVirtualBankAndPots::_VirtualCurrency, {"Coin", 0}, {"Gems", 1}, {"None", 2})
