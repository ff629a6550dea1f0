#pragma once
// Send-by-name: calls the message target `method` on every component of an object whose class
// registered it, in component order, synchronously. Nothing is delivered to an object that is not
// active in the hierarchy; a missing receiver is no error. An argument that does not fit the
// target throws MessageArgumentError, except that no argument (or a null object) reaches a text
// target as ""; exceptions from the target reach the caller.
#include "engine/registry.h"

#include <stdexcept>
#include <string_view>

namespace engine {

class MessageArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MessageDepthError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr int kMaxMessageDepth = 64;

// Returns how many targets were called.
int sendMessage(SceneObject& target, std::string_view method, const MessageArg& arg = {});

// True when any component of `target` registered `method`.
bool hasReceiver(const SceneObject& target, std::string_view method);

}  // namespace engine
