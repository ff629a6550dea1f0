#pragma once
// Empty managers kept so that scene data naming them loads: each only registers itself as the
// single instance of its kind when it starts. CGameServices here is the global placeholder, a
// class apart from the game-services manager of the scores.
#include "core/bases.h"

class CKongregate : public CSingleton<CKongregate> {
public:
    bool m_Enable = true;
    static void describe(engine::ClassInfo& info);
};

class CTurnBasedMultiplayer : public CSingleton<CTurnBasedMultiplayer> {
public:
    static void describe(engine::ClassInfo&) {}
};

class CGameServices : public CSingleton<CGameServices> {
public:
    static void describe(engine::ClassInfo&) {}
};
