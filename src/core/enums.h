#pragma once
// The framework-wide enumerations (anchors, alignment, directions, device families, flips, loops,
// modifier kinds, shapes, axis locks, draw types, message call moments) and the two facing
// vectors. Scene data names the members by their names.
#include "engine/math.h"
#include "engine/registry.h"

struct enums {
    // Anchors and origins of graphics.
    enum class _ORIGIN {
        Top = 0,
        Bottom = 1,
        Left = 2,
        Right = 3,
        Center = 4,
        TopLeft = 5,
        TopRight = 6,
        BottomLeft = 7,
        BottomRight = 8,
        BottomCenter = 9,
        TopCenter = 10,
        RightCenter = 11,
        LeftCenter = 12,
        ScreenPosition = 13,
        RightToLeft = 14,
        LeftToRight = 15,
        WorldSpace = 16,
        Up = 17,
        Down = 18,
        Inherited = 19,
        Parent = 20,
        LeftScreen = 21,
        RightScreen = 22,
        TopScreen = 23,
        BottomScreen = 24,
        _3DSpace = 25,
        None = 99,
    };

    enum class _ALIGNMENT { None = 0, StretchAll = 1, StretchHorizontal = 2, StretchVertical = 3, PositionOffset = 4 };

    // Alignment of text lines.
    enum class _Alignment { LEFT = 0, CENTER = 1, RIGHT = 2 };

    enum class _DIRECTION { Horizontal = 0, Vertical = 1, X = 2, Y = 3, Z = 4, Billboard = 5 };

    enum class _DeviceType {
        None = 0,
        WebPlayer = 1,
        Windows = 2,
        Android = 3,
        iOS = 4,
        WindowsPhone = 5,
        Editor = 6,
        SlideMe = 7,
        FacebookNotInstalled = 8,
        FacebookSDK = 9,
        Samsung = 10,
        Amazon = 11,
        Itch_io = 12,
        AndroidAndApple = 13,
    };

    enum class _Flip { None = 0, X = 1, Y = 2, XY = 3 };

    enum class _LoopType { None = 0, Loop = 1, PingPong = 2 };

    enum class _ModifierType { PreProcess = 0, Runtime = 1, ViaComponent = 2 };

    enum class _Shape { Rect = 0, Circle = 1, Polygon = 2, Graphic = 3 };

    // Bit flags; combine them through their integer values.
    enum class _LockAxis { X = 8, Y = 16, Z = 32 };

    enum class _DrawType { Quads = 0, Tris = 1 };

    // When a message-driven component fires on its own.
    enum class _MessageCallType { OnEnable = 0, OnDisable = 1, OnStart = 2, None = 99 };

    // Scale multipliers that make a graphic face right or left.
    static constexpr engine::Vec3 DIRECTION_RIGHT{1, 1, 1};
    static constexpr engine::Vec3 DIRECTION_LEFT{-1, 1, 1};
};

ENGINE_ENUM(enums::_ORIGIN, {"Top", 0}, {"Bottom", 1}, {"Left", 2}, {"Right", 3}, {"Center", 4}, {"TopLeft", 5},
            {"TopRight", 6}, {"BottomLeft", 7}, {"BottomRight", 8}, {"BottomCenter", 9}, {"TopCenter", 10},
            {"RightCenter", 11}, {"LeftCenter", 12}, {"ScreenPosition", 13}, {"RightToLeft", 14},
            {"LeftToRight", 15}, {"WorldSpace", 16}, {"Up", 17}, {"Down", 18}, {"Inherited", 19}, {"Parent", 20},
            {"LeftScreen", 21}, {"RightScreen", 22}, {"TopScreen", 23}, {"BottomScreen", 24}, {"_3DSpace", 25},
            {"None", 99})
ENGINE_ENUM(enums::_ALIGNMENT, {"None", 0}, {"StretchAll", 1}, {"StretchHorizontal", 2}, {"StretchVertical", 3},
            {"PositionOffset", 4})
ENGINE_ENUM(enums::_Alignment, {"LEFT", 0}, {"CENTER", 1}, {"RIGHT", 2})
ENGINE_ENUM(enums::_DIRECTION, {"Horizontal", 0}, {"Vertical", 1}, {"X", 2}, {"Y", 3}, {"Z", 4}, {"Billboard", 5})
ENGINE_ENUM(enums::_DeviceType, {"None", 0}, {"WebPlayer", 1}, {"Windows", 2}, {"Android", 3}, {"iOS", 4},
            {"WindowsPhone", 5}, {"Editor", 6}, {"SlideMe", 7}, {"FacebookNotInstalled", 8}, {"FacebookSDK", 9},
            {"Samsung", 10}, {"Amazon", 11}, {"Itch_io", 12}, {"AndroidAndApple", 13})
ENGINE_ENUM(enums::_Flip, {"None", 0}, {"X", 1}, {"Y", 2}, {"XY", 3})
ENGINE_ENUM(enums::_LoopType, {"None", 0}, {"Loop", 1}, {"PingPong", 2})
ENGINE_ENUM(enums::_ModifierType, {"PreProcess", 0}, {"Runtime", 1}, {"ViaComponent", 2})
ENGINE_ENUM(enums::_Shape, {"Rect", 0}, {"Circle", 1}, {"Polygon", 2}, {"Graphic", 3})
ENGINE_ENUM(enums::_LockAxis, {"X", 8}, {"Y", 16}, {"Z", 32})
ENGINE_ENUM(enums::_DrawType, {"Quads", 0}, {"Tris", 1})
ENGINE_ENUM(enums::_MessageCallType, {"OnEnable", 0}, {"OnDisable", 1}, {"OnStart", 2}, {"None", 99})
