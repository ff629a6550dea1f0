#include "engine/particles.h"

#include "engine/runtime.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ParticleSystem::describe(ClassInfo& info) {
    info.field("duration", &ParticleSystem::duration);
    info.field("looping", &ParticleSystem::looping);
    info.field("rate", &ParticleSystem::rate);
    info.field("startLifetime", &ParticleSystem::startLifetime);
    info.field("playOnAwake", &ParticleSystem::playOnAwake);
}

ENGINE_COMPONENT(ParticleSystem, void)

void ParticleSystem::Start() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    playing_ = emitting_ = true;
    time_ = 0;
    count_ = 0;
}

void ParticleSystem::Stop() {
    if (!emitting_) return;
    emitting_ = false;
    stoppedAt_ = looping ? time_ : std::min(time_, duration);
}

// Particles are born at k / rate (k = 0, 1, ...) before emission ends, and live startLifetime.
int ParticleSystem::countAt(float t) const {
    if (rate <= 0 || startLifetime <= 0) return 0;
    const double born = std::floor(static_cast<double>(t) * rate);  // the last birth up to t
    double last = born;
    if (!(emitting_ && looping)) {
        const double end = emitting_ ? duration : stoppedAt_;
        last = std::min(born, std::ceil(end * rate) - 1);
    }
    const double dead = static_cast<double>(t) - startLifetime;
    const double first = dead < 0 ? 0 : std::floor(dead * rate) + 1;
    return last >= first ? static_cast<int>(last - first + 1) : 0;
}

void ParticleSystem::FixedUpdate() {
    if (!playing_) return;
    Runtime* runtime = Runtime::current();
    time_ += runtime ? runtime->fixedDeltaTime() : 0.0f;
    if (emitting_ && !looping && time_ >= duration) {
        emitting_ = false;
        stoppedAt_ = duration;
    }
    count_ = countAt(time_);
    if (!emitting_ && count_ == 0) playing_ = false;
}

MeshRenderer* ParticleSystem::renderer() {
    MeshRenderer* r = getComponent<MeshRenderer>();
    return r ? r : object().addComponent<MeshRenderer>();
}

std::vector<std::string>& SortingLayers::names() {
    static std::vector<std::string> layers{"Default"};
    return layers;
}

int SortingLayers::id(const std::string& name) {
    const auto& layers = names();
    const auto it = std::find(layers.begin(), layers.end(), name);
    return it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
}

}  // namespace engine
