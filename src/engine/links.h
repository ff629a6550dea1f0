#pragma once
// Opens web and mail links in the user's own programs.
#include <functional>
#include <string_view>

namespace engine {

// Hands an http://, https:// or mailto: link to xdg-open; any other link is refused with one line on
// stderr. True when the link was handed over.
bool openLink(std::string_view url);

// Replaces the hand-over for tests and headless runs, which record links instead of opening them.
// Only links that pass the scheme check reach it. An empty function restores xdg-open.
void setLinkOpenerForTests(std::function<bool(std::string_view)> opener);

}  // namespace engine
