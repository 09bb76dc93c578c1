#pragma once

namespace tiko {

class Program;

// When the session ends or the system shuts down (SIGTERM, SIGHUP), every
// window of the program unloads as at log-off, with its unload events, so
// it saves what it saves on closing; then the program ends. Call once, from
// main, before the program runs.
void unloadWhenSessionEnds(Program& program);

}  // namespace tiko
