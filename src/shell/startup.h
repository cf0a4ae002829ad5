#pragma once

namespace kerovane::shell {

// Exit status of a start-up failure of the window host.
inline constexpr int kStartupFailureExitCode = 101;
inline constexpr const char* kStartupFailureText = "erreur pendant le lancement de l'application";

// Until the window is shown, a fatal message of the toolkit (an unusable
// platform plugin, for one) is written to the console after the start-up
// failure text and ends the program with exit status 101 instead of an abort.
void installStartupFailureHandler();
void startupSucceeded();

}  // namespace kerovane::shell
