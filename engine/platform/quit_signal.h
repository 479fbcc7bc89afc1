// Ending the program from outside: SIGTERM (a desktop session ending, a service manager) and
// SIGINT (a terminal's Ctrl+C) ask the run loop to quit as closing the window does, so the
// program shuts down in order, writes its profiler report and exits with 0.
#pragma once

// Installs the handlers of SIGTERM and SIGINT. A handler only notes the request (the one thing a
// signal handler may safely do here); the next frame_begin reads it. Further signals note it again.
void install_quit_signal_handlers();

// Whether SIGTERM or SIGINT has arrived since the handlers were installed.
bool quit_signal_received();
