#include "engine/platform/quit_signal.h"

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
    // The handler stays: a signal sent twice (as timeout(1) does, to the process and its group)
    // must not end the orderly exit the first one asked for. Interrupted reads and waits resume.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool quit_signal_received()
{
    return quit_requested != 0;
}
