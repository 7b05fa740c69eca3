#pragma once
// Where per-user settings live: $XDG_CONFIG_HOME, or ~/.config when it is unset or empty.

#include <string>

namespace plat {

// The per-user configuration folder (not created here). Empty when neither
// $XDG_CONFIG_HOME nor $HOME gives one.
std::string UserConfigFolder();
// The login name of the user ($USER, then the password database); empty when unknown.
std::string UserName();
// The full path of the running executable; empty when unknown.
std::string ExecutablePath();

} // namespace plat
