// linesweep: copies old-style text files to cleaned copies (NAME.TXT -> NAME.TX@).

#include <cerrno>
#include <exception>
#include <initializer_list>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "platform/closed_pipe.h"
#include "platform/console_select.h"
#include "platform/file_error.h"
#include "platform/stop_signal.h"
#include "run/command_line.h"
#include "run/run_control.h"
#include "run/standard_streams.h"
#include "run/usage.h"

namespace {

bool isOneOf(const std::vector<std::string>& arguments,
             std::initializer_list<const char*> commandLines) {
  if (arguments.size() != 1) return false;
  for (const char* commandLine : commandLines)
    if (arguments.front() == commandLine) return true;
  return false;
}

// Runs `body`, turning whatever ends a run early into its exit code and the one
// line for standard error.
template <typename Body>
int runGuarded(std::string& message, Body body) {
  try {
    return body();
  } catch (const FileError& error) {
    // Whoever read standard output has had enough (`linesweep - <F | head -1`): the
    // run ends as any program killed by SIGPIPE ends, without a word.
    if (isClosedPipe(error)) return closedPipeStop().exitCode();
    // The open files have been flushed and closed by the unwinding: every line
    // converted before the failure is in the output.
    message = error.message();
  } catch (const RunStopped& stop) {
    return stop.exitCode();
  } catch (const std::bad_alloc&) {
    // Memory that runs out for a file is told with its name (a FileError); elsewhere
    // the line has the system's text alone.
    message = fileErrorFromErrno(ENOMEM, "", "").message();
  } catch (const std::exception& error) {
    message = std::string("linesweep: ") + error.what();
  }
  return 1;
}

// A stop signal that came after the last look at it (while the last output was put
// in place, or the final screen written) still ends the run as a stop, never as a
// success.
int stoppedExitCode(int exitCode) {
  int signal = StopSignal.load();
  return signal != 0 ? RunStopped{signal}.exitCode() : exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  const ClosedStandardFiles closed = openClosedStandardFiles();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (isOneOf(arguments, {"--help", "-h", "/?"})) {
    std::cout << helpText();
    return 0;
  }
  if (isOneOf(arguments, {"--version", "-V"})) {
    std::cout << versionText();
    return 0;
  }

  std::string message;  // told on standard error once the terminal is itself again
  int exitCode = 0;
  RunSettings switches;
  const CommandWords words = parseCommandWords(arguments, switches);
  if (!words.error.empty()) {
    // Nothing is converted on a command line that asks for what does not exist.
    std::cerr << words.error << '\n';
    return ExitNameMissed;
  }
  bool filter = false;
  for (const RunName& name : words.names) filter = filter || name.source == NameSource::Filter;
  if (filter) {
    if (words.names.size() != 1) {
      std::cerr << "linesweep: - (standard input) must be the only name of the run\n";
      return 1;
    }
    // What it writes would go nowhere: refused before anything is read.
    if (closed.output) {
      std::cerr << fileErrorFromErrno(EBADF, "writing", "standard output").message() << '\n';
      return 1;
    }
    installStopHandlers();
    FilterEnd end;
    exitCode = runGuarded(message, [&] {
      end = convertStandardStreams(switches, words.options);
      return end.exitCode;
    });
    for (const std::string& line : end.report) std::cout << line << '\n';
    if (!message.empty()) std::cerr << message << '\n';
    for (const std::string& line : end.told) std::cerr << line << '\n';
    return stoppedExitCode(exitCode);
  }

  std::vector<ToldLine> told;
  std::vector<std::string> report;
  bool terminal = false;
  {
    // The report (/N) draws nothing and asks nothing, at a terminal too.
    ConsoleChoice choice =
        words.options.dryRun ? silentConsole() : selectConsole(words.options.quiet);
    terminal = choice.terminal;
    Toolkit tk(*choice.console);
    exitCode = runGuarded(message, [&] {
      int code =
          runLineSweep(tk, words, switches,
                       RunCaller{.showsNotices = terminal, .told = &told, .report = &report});
      if (int error = choice.console->finishError(); error != 0)
        throw fileErrorFromErrno(error, "writing", "standard output");
      return code;
    });
  }  // the console goes here, and the terminal is restored with it
  for (const std::string& line : report) std::cout << line << '\n';
  std::cout.flush();
  // In the order met, before any failure that ended the run, and what follows it up
  // after it. Without a terminal nobody saw the popups, so each name that found
  // nothing is told too.
  for (bool afterEnd : {false, true}) {
    if (afterEnd && !message.empty()) std::cerr << message << '\n';
    for (const ToldLine& line : told)
      if (line.afterEnd == afterEnd && (!terminal || !line.headlessOnly))
        std::cerr << line.text << '\n';
  }
  return stoppedExitCode(exitCode);
}
