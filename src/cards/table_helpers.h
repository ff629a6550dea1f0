#pragma once
// Small steps every table takes on its optional references: each does nothing when the reference
// is empty, since scene data may leave any of them unset.
#include "audio/audio_library.h"
#include "core/click_lists.h"
#include "engine/object.h"
#include "graphics/bitmap_font.h"

#include <string>

namespace tables {

inline void setText(const engine::Ref<CBaseBitmapFont>& label, const std::string& text) {
    if (CBaseBitmapFont* font = label.get()) font->SetText(text, true);
}

inline bool activeObject(const engine::Ref<engine::SceneObject>& object) {
    const engine::SceneObject* o = object.get();
    return o && o->activeInHierarchy();
}

inline void setActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.get()) o->setActive(active);
}

inline void enableList(const engine::Ref<CGenericClickList>& list, const std::string& text) {
    if (CGenericClickList* l = list.get()) l->Enable(text);
}

inline void playSound(const char* name, float volume) {
    if (CAudioLibrary* library = CAudioLibrary::Instance()) library->Play(name, false, volume);
}

}  // namespace tables
