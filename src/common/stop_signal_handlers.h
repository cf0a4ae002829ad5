#pragma once

namespace kerovane {

// Installs `handler` for SIGTERM, SIGINT and SIGHUP (a logout, a shutdown,
// `timeout`, Ctrl+C, the terminal closing) while this object lives, and puts
// back the previous handlers when it goes. A signal the program was started
// with ignored (under nohup, say) stays ignored. Interrupted system calls on
// other threads go on (SA_RESTART). Does nothing on Windows.
class StopSignalHandlers {
public:
    explicit StopSignalHandlers(void (*handler)(int signalNumber));
    ~StopSignalHandlers();
    StopSignalHandlers(const StopSignalHandlers&) = delete;
    StopSignalHandlers& operator=(const StopSignalHandlers&) = delete;
};

}  // namespace kerovane
