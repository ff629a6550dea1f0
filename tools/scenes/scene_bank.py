# The bank scene (cardgames --scene bank): a coin purse and two jackpot pots kept in the player
# preferences. "Win 5" adds five won coins, "Stake" credits the stake and feeds the pots, "Collect"
# pays the jackpot's trigger out of the purse (even before the pot has reached it).
import sys
sys.path.insert(0, "tools/scenes")

from scene_kit import node, call, ref, text, button
from widget_scenes import root, managers, heading, write

COIN_START, STAKE = 100, 1
POTS = [("Jackpot", 10, (0.5, 1.5)), ("Mega pot", 50, (0.1, 0.4))]
PURSE_Y, POT_Y, POT_STEP = 500, 300, 110
BUTTONS_Y, BUTTON_STEP = -200, 170
LABELS = "Labels"


def refresh():
    return call(LABELS, "CBankLabels", "Refresh")


def bank():
    return node("Bank", [{
        "type": "CVirtualBankAndPots", "m_Stake": STAKE,
        "m_VirtualCurrencies": [{"m_Type": "Coin", "m_CurrencySymbol": "$", "m_InitialValue": COIN_START}],
        "m_Pots": [{"m_Title": title, "m_TriggerAmount": trigger, "m_MinMaxStakePercentage": list(rng)}
                   for title, trigger, rng in POTS],
        "m_OnUpdateMessages": [refresh()],
    }])


def labels():
    return node(LABELS, [{
        "type": "CBankLabels", "m_BankComp": ref("Bank", "CVirtualBankAndPots"),
        "m_CurrencyLabel": ref(LABELS + "/Purse", "CBaseBitmapFont"),
        "m_PotLabels": [ref(LABELS + "/Pot%d" % i, "CBaseBitmapFont") for i in range(len(POTS))],
    }], [node("Purse", [text("", "Sans_48_Bold", colour=(1, 0.9, 0.5))], pos=[0, PURSE_Y, -1])] +
        [node("Pot%d" % i, [text("", "Sans_48_Regular")], pos=[0, POT_Y - i * POT_STEP, -1]) for i in range(len(POTS))])


BUTTONS = [
    ("Win", "Win 5", [call("Bank", "CVirtualBankAndPots", "AddCurrency", "Coin,5,1")]),
    ("Stake", "Stake", [call("Bank", "CVirtualBankAndPots", "AddCreditToPots", "stake"), refresh()]),
    ("Collect", "Collect", [call("Bank", "CVirtualBankAndPots", "CollectPot", "jackpot"), refresh()]),
]


def buttons():
    return node("Buttons", children=[
        button("Buttons", name, [0, BUTTONS_Y - i * BUTTON_STEP, 0], label, clicks, "Main")
        for i, (name, label, clicks) in enumerate(BUTTONS)])


objects = [root(["Buttons/" + name for name, _, _ in BUTTONS])] + managers() + [
    heading("Bank and pots", "Amounts are kept between runs"),
    bank(),
    labels(),
    buttons(),
]

write("bank", "a bank of coins and two jackpot pots", objects)
