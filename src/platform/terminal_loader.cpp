/*
 * Loads a shared library at run time, checks that it fits this build, opens a terminal session
 * through its table of functions and wraps that session in a Console. Each drawing or reading call
 * goes through the table, and the outcome that comes back becomes a return value or an exception.
 * A pointer shared with the terminate handler names the open wrapper, so the screen can be put
 * back before the process dies.
 */
#include "platform/terminal_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>

#include "errors/file_error.h"
#include "errors/run_stopped.h"
#include "platform/stop_signal.h"

#ifndef LINESWEEP_TERMINAL_MODULE_FOLDER
// A relative folder is joined to the program's own: a program in /usr/bin/ looks in
// /usr/bin/../lib/linesweep/.
#define LINESWEEP_TERMINAL_MODULE_FOLDER "../lib/linesweep"
#endif

namespace {

// Throws what the module's console threw.
void throwOutcome(const TerminalOutcome& outcome) {
  switch (outcome.end) {
    case TerminalEnd::Done:
    case TerminalEnd::Key:
    case TerminalEnd::NoKey: return;
    case TerminalEnd::Stopped: throw RunStopped{outcome.signal};
    case TerminalEnd::FileFailed:
      // The outcome's strings hold only until the session's next call, so the exception takes
      // copies.
      throw FileError{outcome.failure, outcome.action, outcome.fileName, outcome.systemText,
                      static_cast<ErrorConcerns>(outcome.concerns)};
    case TerminalEnd::OutOfMemory: throw std::bad_alloc();
    case TerminalEnd::Failed: throw std::runtime_error(outcome.failure);
  }
  // Reached only by a number that is no enumerator, which a separately built library could return.
  throw std::runtime_error("the terminal module told an outcome it has no name for");
}

class ModuleTerminal;

// The terminal that is open, so that std::terminate can put it back: the module's
// own exit paths see only its own runtime's. At most one at a time.
ModuleTerminal* ActiveTerminal = nullptr;
std::terminate_handler PreviousTerminate = nullptr;

class ModuleTerminal : public Console {
 public:
  ModuleTerminal(const TerminalModule& module, TerminalSession* session)
      : module_(module), session_(session) {}
  ~ModuleTerminal() override {
    // A second wrapper is not registered, so its end must leave the pointer alone. Clearing comes
    // before the close, so that the terminate handler cannot reach a freed session.
    if (ActiveTerminal == this) ActiveTerminal = nullptr;
    module_.close(session_);
  }
  // A copy would close the same session twice.
  ModuleTerminal(const ModuleTerminal&) = delete;
  ModuleTerminal& operator=(const ModuleTerminal&) = delete;

  void present(const ScreenModel& model, bool full) override {
    throwOutcome(module_.present(session_, &model, full));
  }
  std::optional<KeyPress> readKey(const ScreenModel& model, int timeoutMs) override {
    TerminalOutcome outcome = module_.readKey(session_, &model, timeoutMs);
    // Stops and failures leave here by exception.
    throwOutcome(outcome);
    if (outcome.end == TerminalEnd::Key) return outcome.key;
    return std::nullopt;
  }
  bool monochrome() const override { return module_.monochrome(session_); }
  void bell() override { module_.bell(session_); }
  // A terminal can only ring its bell.
  void playTone(int, int) override { bell(); }
  void questionShown(std::string_view) override { module_.questionShown(session_); }
  void finish(const ScreenModel& model) override { throwOutcome(module_.finish(session_, &model)); }
  void restore() { module_.restore(session_); }

 private:
  const TerminalModule& module_;
  TerminalSession* session_;
};

// A terminate handler must not return, so abort follows if there is no earlier handler or it comes
// back.
[[noreturn]] void restoreThenTerminate() {
  if (ActiveTerminal != nullptr) ActiveTerminal->restore();
  if (PreviousTerminate != nullptr) PreviousTerminate();
  std::abort();
}

// True unless nothing is there: a module there that cannot be read is told as such.
bool exists(const std::string& path) {
  struct stat about {};
  // Any other error, such as EACCES, counts as there, so loadModule reports that path instead of
  // passing on to the next.
  return stat(path.c_str(), &about) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

// The module's table from the first of `paths` that exists; nullptr with `error` set
// when none does or the one found cannot be used.
const TerminalModule* loadModule(const std::vector<std::string>& paths, std::string& error) {
  for (const std::string& path : paths) {
    if (!exists(path)) continue;
    // Never unloaded: the module's exit handlers run at the end of the process.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      // dlerror clears its message once read, so it is called once and kept.
      const char* reason = dlerror();
      error = "cannot load " + path + " (" + (reason != nullptr ? reason : "no reason given") + ")";
      return nullptr;
    }
    using Entry = const TerminalModule* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, LINESWEEP_TERMINAL_ENTRY));
    const TerminalModule* module = entry != nullptr ? entry() : nullptr;
    // The version is compared first. The size also catches a ScreenModel that grew or shrank
    // without a new version number.
    if (module == nullptr || module->version != TerminalModuleVersion ||
        module->modelSize != sizeof(ScreenModel)) {
      error = path + " is not the terminal module of this build of linesweep";
      return nullptr;
    }
    return module;
  }
  if (paths.empty()) {
    error =
        std::string(TerminalModuleName) + " cannot be looked for: /proc/self/exe cannot be read";
    return nullptr;
  }
  error = std::string(TerminalModuleName) + " is not installed (looked for";
  for (size_t i = 0; i < paths.size(); ++i) error += (i == 0 ? " " : ", ") + paths[i];
  error += ")";
  return nullptr;
}

}  // namespace

std::vector<std::string> terminalModulePaths(const std::string& programPath,
                                             const std::string& moduleFolder) {
  std::vector<std::string> paths;
  const size_t slash = programPath.rfind('/');
  // Without an absolute program path there is no folder to trust as a start, and the empty list
  // makes loadModule say so.
  if (programPath.empty() || programPath.front() != '/' || slash == std::string::npos) return paths;
  // The slash is kept: "/usr/bin/linesweep" gives "/usr/bin/".
  const std::string folder = programPath.substr(0, slash + 1);
  if (!moduleFolder.empty()) {
    paths.push_back(moduleFolder.front() == '/' ? moduleFolder + "/" + TerminalModuleName
                                                : folder + moduleFolder + "/" + TerminalModuleName);
  }
  paths.push_back(folder + TerminalModuleName);
  return paths;
}

std::vector<std::string> installedTerminalModulePaths() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  // readlink adds no NUL and cuts a long path silently, so a result that fills the buffer is
  // refused.
  if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return {};
  return terminalModulePaths(std::string(path, static_cast<size_t>(length)),
                             LINESWEEP_TERMINAL_MODULE_FOLDER);
}

TerminalOpened openTerminal(const std::vector<std::string>& paths, const TerminalHooks& hooks) {
  TerminalOpened opened;
  const TerminalModule* module = loadModule(paths, opened.error);
  if (module == nullptr) {
    opened.moduleMissing = true;
    return opened;
  }
  char error[512] = "";
  TerminalSession* session = module->open(&hooks, error, sizeof error);
  if (session == nullptr) {
    opened.error = error;
    return opened;
  }
  // From here the wrapper owns the session and closes it when destroyed.
  auto terminal = std::make_unique<ModuleTerminal>(*module, session);
  if (ActiveTerminal == nullptr) {
    ActiveTerminal = terminal.get();
    static bool registered = false;
    // Registering twice would store restoreThenTerminate as its own predecessor, and it would call
    // itself without end.
    if (!registered) {
      registered = true;
      PreviousTerminate = std::set_terminate(restoreThenTerminate);
    }
  }
  installContinueHandler();
  opened.console = std::move(terminal);
  return opened;
}
