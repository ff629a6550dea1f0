#include "modifier_fixture.h"

void ModProbe::describe(engine::ClassInfo& info) {
    info.target("Ping", &ModProbe::Ping);
    info.target("Answer", &ModProbe::Answer);
}

ENGINE_COMPONENT(ModProbe, void)
