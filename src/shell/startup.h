#pragma once

namespace kerovane::shell {

// Exit status of a start-up failure of the window host.
inline constexpr int kStartupFailureExitCode = 101;
inline constexpr const char* kStartupFailureText = "erreur pendant le lancement de l'application";

// Until the window is shown, a fatal message of the toolkit (an unusable
// platform plugin, for one) is written to the console after the start-up
// failure text and ends the program with exit status 101 instead of an abort;
// what the toolkit said before it follows as detail.
//
// Otherwise the window writes nothing to the console: the toolkit's debug,
// information and warning messages (a missing XDG_RUNTIME_DIR, for one) are
// dropped, during start-up and after it; only its critical and fatal
// messages are written.
void installStartupFailureHandler();
void startupSucceeded();

}  // namespace kerovane::shell
