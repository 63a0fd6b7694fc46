// Holding back the exit sequence's end of the process while another thread finishes
// something that must happen first and then ends the process itself (the restart starts
// the new instance before either thread may end the process).
#pragma once

namespace lumen {

class ExitHold {
public:
    ExitHold();
    ~ExitHold();
    ExitHold(const ExitHold&) = delete;
    ExitHold& operator=(const ExitHold&) = delete;
};

// Blocks until no ExitHold exists in the process.
void wait_for_exit_holds();

}  // namespace lumen
