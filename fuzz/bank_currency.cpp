// The bank's stored currency text ("amount,won,out" in the player preferences): any text either
// parses into three numbers or is refused, and the bank's start-up read of it never fails.
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/runtime.h"
#include "extras/bank.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Never destroyed: the handle table it uses is a static that may go first at exit.
    static engine::Runtime* runtime = [] {
        engine::Console::setEcho(false);
        return new engine::Runtime();
    }();
    static engine::Preferences* prefs = [] {
        engine::Preferences* p = engine::Preferences::inMemory().release();
        engine::Preferences::setCurrent(p);
        return p;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto parsed = CVirtualBankAndPots::ParseStoredCurrency(text)) {
        // Every field read must have been a whole field of the text.
        if (text.find(',') == std::string::npos) std::abort();
    }

    prefs->setString("currency.Coin", text);
    prefs->setString("pot.Jackpot", text);
    engine::SceneObject* obj = runtime->createObject("Bank");
    obj->setActive(false);
    auto* bank = obj->addComponent<CVirtualBankAndPots>();
    CVirtualBankAndPots::CVirtualCurrency coin;
    coin.m_InitialValue = 100;
    bank->m_VirtualCurrencies.push_back(coin);
    CVirtualBankAndPots::CPot pot;
    pot.m_Title = "Jackpot";
    bank->m_Pots.push_back(pot);
    obj->setActive(true);
    runtime->stepFrame(1, 0.02f);
    bank->AddCurrency("Coin,1,1");
    if (!CVirtualBankAndPots::ParseStoredCurrency(prefs->getString("currency.Coin"))) std::abort();
    runtime->destroy(obj);
    runtime->stepFrame(0, 0.02f);
    return 0;
}
