#pragma once
// A stop signal ended the run. Thrown where the run looks at the stop (the conversion,
// its file threads' waits, every wait for a key), so that unwinding flushes the output
// and the console restores the terminal before the program exits with 128 + the signal.

struct RunStopped {
  int signal = 0;
  int exitCode() const { return 128 + signal; }
};
