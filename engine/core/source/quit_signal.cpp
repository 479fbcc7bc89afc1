#include "engine/core/quit_signal.h"

#include <csignal>

namespace
{
// Written by the handler, read by the main loop: a sig_atomic_t is the type a handler may write.
volatile std::sig_atomic_t quit_requested = 0;

extern "C" void note_quit_request(int)
{
    quit_requested = 1;
}
} // namespace

void install_quit_signal_handlers()
{
    struct sigaction action = {};
    action.sa_handler = note_quit_request;
    sigemptyset(&action.sa_mask);
    // Back to the default action after the first signal; interrupted reads and waits resume.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool quit_signal_received()
{
    return quit_requested != 0;
}
