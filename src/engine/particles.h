#pragma once
// ParticleSystem: the timing of a particle effect without drawing it. While playing it emits
// `rate` particles a second for `duration` seconds (again and again when looping); each lives
// `startLifetime` seconds. It counts its live particles in physics steps, so IsAlive() answers
// when an effect is done; nothing is drawn (the 2D renderer has no particles). Its renderer is the
// MeshRenderer on its object, which carries the sorting layer.
//
// SortingLayers: the named drawing layers; a renderer's sortingLayer is the index of its name.
#include "engine/components.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

namespace engine {

class ParticleSystem : public Behaviour {
public:
    float duration = 1;
    bool looping = false;
    float rate = 10;           // particles a second
    float startLifetime = 1;   // seconds
    bool playOnAwake = true;

    static void describe(ClassInfo& info);

    void Start() override;
    void FixedUpdate() override;

    void Play();
    void Stop();  // no more particles; the live ones run out
    bool isPlaying() const { return playing_; }
    int particleCount() const { return count_; }
    // Emitting, or particles still alive.
    bool IsAlive() const { return playing_ || count_ > 0; }
    float time() const { return time_; }
    // The MeshRenderer on the object, added when missing.
    MeshRenderer* renderer();

private:
    int countAt(float t) const;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;       // since Play
    float stoppedAt_ = 0;  // when emission stopped
    int count_ = 0;
};

struct SortingLayers {
    // The layer names in drawing order; "Default" (0) unless a scene defines others.
    static std::vector<std::string>& names();
    // The index of the name; -1 when there is no such layer.
    static int id(const std::string& name);
};

}  // namespace engine
