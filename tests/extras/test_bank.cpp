// The bank of virtual currencies and its pots: what the preferences hold after each operation,
// the update messages, the quirks kept on purpose and the refused requests.
#include "extras/bank.h"
#include "extras_fixture.h"

#include "engine/preferences.h"
#include "engine/random.h"

namespace {

using Bank = CVirtualBankAndPots;

class BankTest : public ExtrasTest {
protected:
    // A Coin currency of 100 and a pot "Jackpot" (trigger 10, stake range as given).
    Bank* makeBank(engine::Vec2 range = {0, 0}, bool withCurrency = true) {
        engine::SceneObject* obj = runtime->createObject("Bank");
        obj->setActive(false);
        bank = obj->addComponent<Bank>();
        if (withCurrency) {
            Bank::CVirtualCurrency coin;
            coin.m_InitialValue = 100;
            bank->m_VirtualCurrencies.push_back(coin);
        }
        Bank::CPot pot;
        pot.m_Title = "Jackpot";
        pot.m_MinMaxStakePercentage = range;
        bank->m_Pots.push_back(pot);
        bank->m_OnUpdateMessages.push_back(say("bank updated"));
        obj->setActive(true);
        frame();
        return bank;
    }
    std::string stored(const std::string& key) const { return prefs->getString(key, "<none>"); }

    Bank* bank = nullptr;
};

TEST_F(BankTest, FreshInstallWritesEveryKeyAndSaves) {
    makeBank();
    EXPECT_EQ(stored("currency.Coin"), "100,0,0");
    EXPECT_EQ(stored("pot.Jackpot"), "0.0");
    EXPECT_FALSE(prefs->pending()) << "the start-up read ends with a save";
    EXPECT_EQ(Bank::Instance(), bank);
}

TEST_F(BankTest, AddCurrencyAlwaysChangesTheCoinsAndSavesAtOnce) {
    makeBank();
    struct Case {
        const char* arguments;
        const char* expected;
    };
    // The type field is not read: Gems still land on the coins; only exactly "1" counts as a win.
    const Case cases[] = {{"Coin,5,1", "105,5,0"}, {"x,5,0", "110,5,0"}, {"Gems,5,0", "115,5,0"},
                          {"Coin,2.5,true", "117.5,5,0"}, {"Coin,-17.5,1", "100,-12.5,0"}};
    int updates = 0;
    for (const Case& c : cases) {
        bank->AddCurrency(c.arguments);
        EXPECT_EQ(stored("currency.Coin"), c.expected) << c.arguments;
        EXPECT_FALSE(prefs->pending()) << "a currency write is saved at once: " << c.arguments;
        EXPECT_EQ(count("[ scene ] bank updated"), ++updates) << c.arguments;
    }
}

TEST_F(BankTest, CollectPotBelowItsTriggerStillPaysTheTrigger) {
    makeBank();
    bank->m_Pots[0].m_CurrentAmount = 3;
    bank->CollectPot("jack");
    EXPECT_FLOAT_EQ(bank->m_Pots[0].m_CurrentAmount, -7);
    EXPECT_EQ(stored("pot.Jackpot"), "-7");
    EXPECT_EQ(stored("currency.Coin"), "90,0,10");
    EXPECT_EQ(count("[ scene ] bank updated"), 1);
    EXPECT_FALSE(prefs->pending());
}

TEST_F(BankTest, EveryPotWriteFeedsEveryPotWithinItsRange) {
    makeBank({1, 2});
    Bank::CPot second;
    second.m_Title = "Mini";
    second.m_MinMaxStakePercentage = {1, 2};
    bank->m_Pots.push_back(second);
    engine::Random::shared().seed(7);
    for (int round = 1; round <= 20; ++round) {
        std::vector<float> before;
        for (const auto& p : bank->m_Pots) before.push_back(p.m_CurrentAmount);
        bank->AddCreditToPots("");
        for (std::size_t i = 0; i < before.size(); ++i) {
            const float added = bank->m_Pots[i].m_CurrentAmount - before[i];
            EXPECT_GE(added, 1.0f) << round;
            EXPECT_LE(added, 2.0f) << round;
        }
    }
    EXPECT_FLOAT_EQ(bank->m_VirtualCurrencies[0].m_TotalWins, 20) << "each credit counts the stake as won";
    EXPECT_FALSE(prefs->pending());
}

TEST_F(BankTest, TriggerTestsMatchTitlesIgnoringCase) {
    makeBank();
    struct Case {
        float amount;
        const char* name;
        bool expected;
    };
    const Case cases[] = {{9.99f, "JACKPOT", false}, {10, "JACKPOT", true}, {10, "pot", true},
                          {10, "Mega", false}, {12, "", true}};
    for (const Case& c : cases) {
        bank->m_Pots[0].m_CurrentAmount = c.amount;
        EXPECT_EQ(bank->CanTriggerPot(c.name), c.expected) << c.amount << " " << c.name;
    }
    EXPECT_EQ(bank->FindPot("jACK"), &bank->m_Pots[0]);
    EXPECT_EQ(bank->FindPot("queen"), nullptr);
}

TEST_F(BankTest, StoredAmountsAreReadBackAndADamagedOneStartsAfresh) {
    prefs->setString("currency.Coin", "12,3");
    prefs->setString("currency.Gems", "7,2,1");
    prefs->setString("pot.Jackpot", "4.5");
    engine::SceneObject* obj = runtime->createObject("Bank");
    obj->setActive(false);
    bank = obj->addComponent<Bank>();
    Bank::CVirtualCurrency coin, gems;
    coin.m_InitialValue = 100;
    gems.m_Type = Bank::_VirtualCurrency::Gems;
    bank->m_VirtualCurrencies = {coin, gems};
    Bank::CPot pot;
    pot.m_Title = "Jackpot";
    bank->m_Pots.push_back(pot);
    obj->setActive(true);
    frame();

    EXPECT_TRUE(logged("\"currency.Coin\" is not \"amount,won,out\""));
    EXPECT_FLOAT_EQ(bank->m_VirtualCurrencies[0].m_CurrentAmount, 100);
    EXPECT_FLOAT_EQ(bank->m_VirtualCurrencies[1].m_CurrentAmount, 7) << "the currencies after it are still read";
    EXPECT_FLOAT_EQ(bank->m_VirtualCurrencies[1].m_PercentagePayout, 200);
    EXPECT_FLOAT_EQ(bank->m_Pots[0].m_CurrentAmount, 4.5f);
}

TEST_F(BankTest, StoredCurrencyText) {
    struct Case {
        const char* text;
        bool ok;
        float amount, won, out;
    };
    const Case cases[] = {{"100,0,0", true, 100, 0, 0},   {"2.5,1,-3", true, 2.5f, 1, -3},
                          {"1,2,3,4", true, 1, 2, 3},     {" 1 , 2 , 3 ", true, 1, 2, 3},
                          {"12,3", false, 0, 0, 0},       {"", false, 0, 0, 0},
                          {"a,b,c", false, 0, 0, 0},      {"1,,3", false, 0, 0, 0},
                          {"1,2,3x", false, 0, 0, 0},     {"1e400,0,0", false, 0, 0, 0}};
    for (const Case& c : cases) {
        auto parsed = Bank::ParseStoredCurrency(c.text);
        ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
        if (!parsed) continue;
        EXPECT_FLOAT_EQ(parsed->amount, c.amount) << c.text;
        EXPECT_FLOAT_EQ(parsed->won, c.won) << c.text;
        EXPECT_FLOAT_EQ(parsed->out, c.out) << c.text;
    }
}

TEST_F(BankTest, RequestsWithNothingToActOnAreRefused) {
    makeBank({0, 0}, false);
    bank->AddCreditToPots("");
    EXPECT_TRUE(logged("AddCreditToPots: there is no currency"));
    bank->CollectPot("jackpot");
    EXPECT_TRUE(logged("CollectPot: there is no Coin currency"));
    bank->CollectPot("queen");
    EXPECT_TRUE(logged("CollectPot: no pot matches \"queen\""));
    bank->AddCurrency("Coin,5");
    EXPECT_TRUE(logged("AddCurrency wants \"type,amount,winflag\""));
    bank->AddCurrency("Coin,five,1");
    EXPECT_TRUE(logged("\"five\" is not an amount"));
    EXPECT_EQ(count("[ scene ] bank updated"), 0);
    bank->AddCurrency("Coin,5,1");
    EXPECT_EQ(count("[ scene ] bank updated"), 1) << "the update goes out even without a Coin currency";
    EXPECT_FLOAT_EQ(bank->m_Pots[0].m_CurrentAmount, 0);
}

}  // namespace
