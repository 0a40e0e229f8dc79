#pragma once
// The conversion loop's running line count, told through the progress hook now and then.

#include <cstdint>

#include "text/progress_hook.h"

// The running count, of which the hook hears the latest now and then. Should the run end in an
// error, the count of the lines finished is still told as the error passes (the screen then shows
// every line converted), once, here.
struct LoopProgress {
  // The hook hears the first line at once (as if LatestEvery lines had passed), then
  // every LatestEvery lines or so.
  LoopProgress(ProgressHook hook, int64_t lineCount)
      : hook(hook),
        startCount(lineCount),
        latest(lineCount),
        toldCount(lineCount - ProgressHook::LatestEvery) {}
  LoopProgress(const LoopProgress&) = delete;
  LoopProgress& operator=(const LoopProgress&) = delete;
  ~LoopProgress() {
    try {
      finish(latest);
    } catch (...) {
      // The error that ends the run is the one to report.
    }
  }

  // More lines are done; lineCount is the count after them. A step that ends no line
  // (a batch of dot commands, a paragraph that goes on) tells nothing, so that the hook
  // never hears a count that no line brought.
  void afterLines(int64_t lineCount) {
    if (hook.showLatest == nullptr || lineCount == latest) return;
    latest = lineCount;
    if (lineCount - toldCount >= ProgressHook::LatestEvery) [[unlikely]]
      tellLatest(lineCount);
  }

  // After the last line: the hook hears the final count, unless it has.
  void finish(int64_t lineCount) {
    latest = lineCount;
    if (hook.showLatest != nullptr && lineCount != startCount && lineCount != toldCount)
      tellLatest(lineCount);
  }

 private:
  [[gnu::noinline]] void tellLatest(int64_t lineCount) {
    toldCount = lineCount;  // first, should the hook throw
    hook.showLatest(hook.context, lineCount);
  }

  ProgressHook hook;
  int64_t startCount;
  int64_t latest;     // the count after the lines done so far
  int64_t toldCount;  // the count the latest-only form last heard
};
