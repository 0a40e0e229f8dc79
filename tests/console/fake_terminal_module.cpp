// A terminal module that draws nothing: each call gives the outcome the test set
// (fakeTerminalOutcome), so that what crosses the seam can be held to what the
// program's side makes of it. Built once as this build's module and once with
// another version.

#include <cstring>

#include "platform/terminal_module.h"

#ifndef FAKE_MODULE_VERSION
#define FAKE_MODULE_VERSION TerminalModuleVersion
#endif

struct TerminalSession {
  TerminalHooks hooks;
};

namespace {

TerminalOutcome Scripted;
// The reason open gives for a terminal it refuses; empty: it opens.
const char* Refusal = "";
TerminalSession Session;

TerminalSession* openSession(const TerminalHooks* hooks, char* error, size_t errorSize) {
  if (*Refusal != '\0') {
    std::strncpy(error, Refusal, errorSize - 1);
    error[errorSize - 1] = '\0';
    return nullptr;
  }
  Session.hooks = *hooks;
  return &Session;
}

TerminalOutcome scripted(TerminalSession*, const ScreenModel*) { return Scripted; }

// A key read tells the stop flag it was handed, so that the test sees the record cross.
TerminalOutcome readKey(TerminalSession* session, const ScreenModel*, int) {
  TerminalOutcome outcome = Scripted;
  if (outcome.end == TerminalEnd::Key) outcome.key = {session->hooks.stop->load(), 0};
  return outcome;
}

const TerminalModule Module{
    .version = FAKE_MODULE_VERSION,
    .open = openSession,
    .close = [](TerminalSession*) {},
    .present = [](TerminalSession* session, const ScreenModel* model,
                  bool) { return scripted(session, model); },
    .readKey = readKey,
    .monochrome = [](const TerminalSession*) { return true; },
    .bell = [](TerminalSession*) {},
    .questionShown = [](TerminalSession*) {},
    .finish = scripted,
    .restore = [](TerminalSession*) {},
};

}  // namespace

extern "C" const TerminalModule* linesweepTerminalModule() { return &Module; }

extern "C" void fakeTerminalOutcome(const TerminalOutcome* outcome, const char* refusal) {
  Scripted = *outcome;
  Refusal = refusal;
}
