#pragma once

namespace velkor {

// Where one qualification run stands. `complete` and `interrupted` are final: a new run is a new model.
enum class QualificationPhase {
    briefing,   // the stage is set up and waits for its start signal
    running,    // the stage clock runs and shots count
    review,     // the stage has ended; its holes stay shown until the next stage
    complete,   // the last stage (or the practised one) has ended
    interrupted // the shooter stopped the run
};

} // namespace velkor
