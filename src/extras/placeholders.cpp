#include "extras/placeholders.h"

void CKongregate::describe(engine::ClassInfo& info) { info.field("m_Enable", &CKongregate::m_Enable); }

ENGINE_COMPONENT(CKongregate, void)
ENGINE_COMPONENT(CTurnBasedMultiplayer, void)
// The plain name is this placeholder's; the game-services manager is known by its qualified name.
ENGINE_COMPONENT(CGameServices, void)
