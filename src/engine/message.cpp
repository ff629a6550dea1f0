#include "engine/message.h"

namespace engine {

namespace {
int depth = 0;
struct DepthGuard {
    DepthGuard() { ++depth; }
    ~DepthGuard() { --depth; }
};
}  // namespace

int sendMessage(SceneObject& target, std::string_view method, const MessageArg& arg) {
    if (!target.activeInHierarchy()) return 0;
    if (depth >= kMaxMessageDepth)
        throw MessageDepthError("messages nested deeper than " + std::to_string(kMaxMessageDepth) + " at " +
                                std::string(method));
    DepthGuard guard;
    Ref<SceneObject> self(&target);
    int called = 0;
    ArgKind given = argKindOf(arg);
    for (std::size_t i = 0; i < target.componentCount(); ++i) {
        Component* c = target.component(i);
        const ClassInfo* info = c->classInfo();
        const TargetInfo* t = info ? info->findTarget(method) : nullptr;
        if (!t) continue;
        // A record with no argument and no object sends nothing: a text target reads that as "".
        const bool nothing = given == ArgKind::None ||
                             (given == ArgKind::Object && std::get<SceneObject*>(arg) == nullptr);
        if (t->kind == ArgKind::Text && nothing) {
            t->invoke(*c, MessageArg(std::string()));
        } else {
            if (t->kind != ArgKind::None && t->kind != given)
                throw MessageArgumentError(std::string(info->name()) + "." + std::string(method) + " takes " +
                                           argKindName(t->kind) + ", given " + argKindName(given));
            t->invoke(*c, arg);
        }
        ++called;
        if (!self) break;  // cannot happen before the flush, but keeps the loop honest
    }
    return called;
}

bool hasReceiver(const SceneObject& target, std::string_view method) {
    for (std::size_t i = 0; i < target.componentCount(); ++i) {
        const ClassInfo* info = target.component(i)->classInfo();
        if (info && info->findTarget(method)) return true;
    }
    return false;
}

}  // namespace engine
