# The Klondike table: stock, waste, four foundations, up to nine columns (a slider picks four to
# nine), the waste and dealer card views, the chain of thirteen cards a move carries, and the top
# band's score, moves and time.
from boot_kit import CARD_SCALE, MOVES_X, SCORE_X, TIME_X, HOME_Y, REDEAL_Y, SLIDER_X, SLIDER_Y, captions, dialog, slider, table_fade, trophy
from cards import card_copy
from scene_kit import button, call, lists, node, ref, sprite

PATH = "Shell/Klondike"
K = PATH

TOP_ROW_Y = 640        # stock, waste and foundations
COLUMN_Y = 470         # the columns' first card
COLUMN_BOTTOM_Y = -720
STOCK_X = -450
WASTE_X = -300
WASTE_FAN = 35         # the three shown waste cards, each this far right of the one below
FOUNDATION_PITCH = 150
MAX_COLUMNS = 9
DEFAULT_COLUMNS = 7
CARD_HEIGHT_OFFSET = 62
CAPTIONS = [("Score", "Score", SCORE_X, "00000"), ("Moves", "Moves", MOVES_X, "00000"), ("Time", "Time", TIME_X, "0m 00s")]


def column_positions(n):
    pitch = min(150.0, 1060.0 / n)
    return [[round((i - (n - 1) / 2.0) * pitch, 2), COLUMN_Y, 0] for i in range(n)]


def screen():
    columns = []
    for i in range(MAX_COLUMNS):
        hit = node("Hit", [sprite(size=[112, 1240], alpha=0, on_click=[call(K, "CSolitaire", "ClickedColumn", str(i))])],
                   pos=[0, -540, -0.5])
        lists["Klondike"].append("%s/Column%d/Hit" % (K, i))
        offset = column_positions(DEFAULT_COLUMNS)[i] if i < DEFAULT_COLUMNS else [0, COLUMN_Y, 0]
        columns.append(node("Column%d" % i, [sprite("cards/outline.png", scale=CARD_SCALE, anchor="_3DSpace",
                                                    offset=offset, alpha=0.9)], [hit], active=i < DEFAULT_COLUMNS))

    stock = node("Stock", [sprite("cards/outline.png", scale=CARD_SCALE, alpha=0.9,
                                  on_click=[call(K, "CSolitaire", "DeckClicked")])], pos=[STOCK_X, TOP_ROW_Y, 0])
    lists["Klondike"].append(K + "/Stock")
    waste = node("Waste", [sprite("cards/outline.png", scale=CARD_SCALE, alpha=0.6)], pos=[WASTE_X, TOP_ROW_Y, 0])
    waste_hit = node("WasteHit", [sprite(size=[190, 160], alpha=0, on_click=[call(K, "CSolitaire", "DealtClicked")])],
                     pos=[WASTE_X + WASTE_FAN, TOP_ROW_Y, -0.5])
    lists["Klondike"].append(K + "/WasteHit")
    foundations = []
    for j in range(4):
        foundations.append(node("Foundation%d" % j, [sprite("cards/outline.png", scale=CARD_SCALE, alpha=0.9,
                                                            on_click=[call(K, "CSolitaire", "TopStackClicked", str(j))])],
                                pos=[j * FOUNDATION_PITCH, TOP_ROW_Y, 0]))
        lists["Klondike"].append("%s/Foundation%d" % (K, j))

    waste_views = [card_copy("%s/WasteView%d" % (K, k), "WasteView%d" % k,
                             pos=[WASTE_X + WASTE_FAN * k, TOP_ROW_Y, -1 - k]) for k in range(3)]
    dealer = card_copy(K + "/DealerCard", "DealerCard", pos=[STOCK_X, TOP_ROW_Y, -3])

    # Thirteen proxies, each a child of the one before.
    proxy_paths = []
    path = K
    for k in range(13):
        path = path + "/Proxy%d" % k
        proxy_paths.append(path)
    chain = None
    for k in reversed(range(13)):
        finish = call(K, "CSolitaire", "StoppedMovingCard") if k == 0 else None
        chain = card_copy(proxy_paths[k], "Proxy%d" % k, pos=[0, 0, -70] if k == 0 else [0, -60, -1],
                          extra_children=[chain] if chain else None, move_finish=finish)

    column_slider = slider(K + "/ColumnSlider", "solitaireColumns", DEFAULT_COLUMNS, (4, MAX_COLUMNS), "Columns",
                           [call(K, "CSolitaire", "ModifyColumnAmount")], [SLIDER_X, SLIDER_Y, -2])
    lists["Klondike"].append(K + "/ColumnSlider")

    children = (captions(K, CAPTIONS) + [stock, waste, waste_hit] + foundations + columns + waste_views +
                [dealer, chain, column_slider,
                 node("ColumnTop", pos=[0, COLUMN_Y, 0]), node("ColumnBottom", pos=[0, COLUMN_BOTTOM_Y, 0]),
                 node("ClickList", [{"type": "CGenericClickList", "m_ProcessGenericClicks": lists["Klondike"]}])])

    return node("Klondike", [
        {"type": "CSolitaire",
         "m_CardHeightOffset": CARD_HEIGHT_OFFSET,
         "m_DealButton": ref(K + "/Stock", "CSprite"),
         "m_DealerStackOutline": ref(K + "/Stock", "CSprite"),
         "m_DealtStackOutline": ref(K + "/Waste", "CSprite"),
         "m_ScoreValueLabel": ref(K + "/ScoreValue", "CBaseBitmapFont"),
         "m_MovesValueLabel": ref(K + "/MovesValue", "CBaseBitmapFont"),
         "m_TimeValueLabel": ref(K + "/TimeValue", "CBaseBitmapFont"),
         "m_DealerCardUI": ref(K + "/DealerCard", "CCard"),
         "m_SliderComp": ref(K + "/ColumnSlider", "CSlider"),
         "m_DealtCardsUI": [ref("%s/WasteView%d" % (K, k), "CCard") for k in range(3)],
         "m_ColumnsPositions": [{"m_Positions": column_positions(n)} for n in range(4, MAX_COLUMNS + 1)],
         "m_TopStackColumnObject": K + "/ColumnTop",
         "m_BottomStackColumnObject": K + "/ColumnBottom",
         "m_Stacks": [{"m_StackOutline": ref("%s/Foundation%d" % (K, j), "CSprite")} for j in range(4)],
         "m_Columns": [{"m_StackOutline": ref("%s/Column%d" % (K, i), "CSprite")} for i in range(MAX_COLUMNS)],
         "m_Dealers": {"m_StackOutline": ref(K + "/Stock", "CSprite")},
         "m_Dealt": {"m_StackOutline": ref(K + "/Waste", "CSprite")},
         "m_CardToMoves": [ref(p, "CCard") for p in proxy_paths],
         "m_PauseDialog": "Shell/PauseDialog",
         "m_SettingsDialog": "Shell/SettingsDialog",
         "m_GameOverDialog": "Shell/WonDialog",
         "m_CardManagerComp": ref("CardManager", "CCardManager"),
         "m_DeckOfCardsComp": ref("CardManager", "CDeckOfCards")},
        table_fade(K, [ref(K + "/" + n, c) for n, c in
                       [("ScoreCaption", "CBaseBitmapFont"), ("ScoreValue", "CBaseBitmapFont"),
                        ("MovesCaption", "CBaseBitmapFont"), ("MovesValue", "CBaseBitmapFont"),
                        ("TimeCaption", "CBaseBitmapFont"), ("TimeValue", "CBaseBitmapFont"),
                        ("Stock", "CSprite"), ("Waste", "CSprite")] +
                       [("Foundation%d" % j, "CSprite") for j in range(4)] +
                       [("Column%d" % i, "CSprite") for i in range(MAX_COLUMNS)]]),
    ], children, active=False)


def dialogs():
    won = "Shell/WonDialog"
    return [dialog(won, {"type": "CCompletedSolitaire", "m_GameClickList": ref(K + "/ClickList", "CGenericClickList"),
                         "m_CardManagerComp": ref("CardManager", "CCardManager")}, "Solved!",
                   [button(won, "RedealButton", [0, REDEAL_Y, -3], "Redeal",
                           [call(won, "CCompletedSolitaire", "Redeal"), call(K, "CSolitaire", "RedealCards")], "Dialog"),
                    button(won, "HomeButton", [0, HOME_Y, -3], "Home",
                           [call(won, "CCompletedSolitaire", "FadeToHomePage")], "Dialog",
                           image="buttons/button_blue.png")],
                   extra=[trophy()])]
