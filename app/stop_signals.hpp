#pragma once
// SIGINT and SIGTERM end a run cleanly: the handler only notes the signal; the session
// sees it at the next frame, lets that frame finish, ends the trace with a whole "quit"
// record, closes the store, removes its temporary folders and exits 128 + the signal
// (130, 143). A second signal of the same kind ends the process at once, as usual.
namespace fd::app {

void install_stop_signals();
// The signal that asked the run to stop, or 0.
int stop_signal();
const char* signal_name(int sig);

}  // namespace fd::app
