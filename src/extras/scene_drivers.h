#pragma once
// Small drivers for the scenes that show the extras on their own: a status label that message
// lists write to, labels that follow the bank, a button that adds a chat line, and a drag that
// feeds the pan controller its offsets. The card games use none of them.
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CBaseBitmapFont;
class CVirtualBankAndPots;
class CPanPinchZoomController;
namespace Net {
class CChat;
}

// "Say(text)": shows the text and writes "[ scene ] text" on the console.
class CSceneStatus : public engine::Behaviour {
public:
    engine::Ref<CBaseBitmapFont> m_Label;
    static void describe(engine::ClassInfo& info);
    void Say(std::string text);
};

// "Refresh": the labels show the first currency and every pot.
class CBankLabels : public engine::Behaviour {
public:
    engine::Ref<CVirtualBankAndPots> m_BankComp;
    engine::Ref<CBaseBitmapFont> m_CurrencyLabel;
    std::vector<engine::Ref<CBaseBitmapFont>> m_PotLabels;
    static void describe(engine::ClassInfo& info);
    void Refresh();
    void Update() override;

private:
    bool m_Shown = false;
};

// "Say": the next of the lines goes into the chat column.
class CChatLines : public engine::Behaviour {
public:
    engine::Ref<Net::CChat> m_ChatComp;
    std::vector<std::string> m_Lines;
    static void describe(engine::ClassInfo& info);
    void Say();

private:
    std::size_t m_Next = 0;
};

// Finger 0's drag, in world units from where it went down, moves the pan controller's objects.
class CPanDrag : public engine::Behaviour {
public:
    engine::Ref<CPanPinchZoomController> m_PanComp;
    static void describe(engine::ClassInfo& info);
    void Update() override;

private:
    engine::Vec3 m_Start;
};
