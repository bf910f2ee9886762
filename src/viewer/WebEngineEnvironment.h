#pragma once
// What WebEngine needs before the application object exists, for the window and the PDF jobs.

namespace tsf {

// WebEngine shares GL contexts, and runs without its sandbox only when the program runs as root
// (it refuses to start otherwise).
void PrepareWebEngineEnvironment();

}  // namespace tsf
