/*
 * Registers the probe's two methods by name, so wired message records can call them.
 */
#include "widgets/widget_scene.h"

void WidgetProbe::describe(engine::ClassInfo& info) {
    info.target("Hit", &WidgetProbe::Hit);
    info.target("Text", &WidgetProbe::Text);
}
ENGINE_COMPONENT(WidgetProbe, void)
