// Broken pipes as write errors.
#pragma once

namespace platform {

// A write to a pipe or socket whose reader has gone then fails with EPIPE instead of
// ending the process with SIGPIPE. Called in `main` before anything is written. (GTK and
// GIO set the same when they start.) An ignored signal stays ignored across exec, so
// `spawn_detached` gives the programs it starts the default disposition back.
void ignore_broken_pipe_signal();

}  // namespace platform
