// linesweep: copies old-style text files to cleaned copies (NAME.TXT -> NAME.TX@).

#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "platform/console_select.h"
#include "platform/file_error.h"
#include "platform/stop_signal.h"
#include "run/command_line.h"
#include "run/run_control.h"
#include "run/usage.h"

int main(int argc, char** argv) {
  openClosedStandardFiles();
  const std::string tail = joinCommandTail(std::vector<std::string>(argv + 1, argv + argc));
  if (tail == "--help") {
    std::cout << helpText();
    return 0;
  }
  if (tail == "--version") {
    std::cout << versionText();
    return 0;
  }

  int exitCode = 0;
  std::string message;  // told on standard error once the terminal is itself again
  {
    ConsoleChoice choice = selectConsole();
    Toolkit tk(*choice.console);
    try {
      exitCode = runLineSweep(tk, tail);
      if (int error = choice.console->finishError(); error != 0) {
        message = fileErrorFromErrno(error, "writing", "standard output").message();
        exitCode = 1;
      }
    } catch (const FileError& error) {
      // The open pair has been flushed and closed by the unwinding: every line
      // converted before the failure is in the output.
      message = error.message();
      exitCode = 1;
    } catch (const RunStopped& stop) {
      exitCode = stop.exitCode();
    } catch (const std::bad_alloc&) {
      message = "linesweep: Out of string space";
      exitCode = 1;
    } catch (const std::exception& error) {
      message = std::string("linesweep: ") + error.what();
      exitCode = 1;
    }
  }  // the console goes here, and the terminal is restored with it
  if (!message.empty()) std::cerr << message << '\n';
  return exitCode;
}
