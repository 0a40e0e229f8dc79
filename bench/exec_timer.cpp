// Times one process a file, the two programs taking turns:
//   exec_timer RUNS FOLDER LINESWEEP [DOS2UNIX]
// In FOLDER, which holds one-line files L0000000.TXT, L0000001.TXT ..., run i gives the
// file i (modulo how many there are) to `LINESWEEP NAME` and then to `DOS2UNIX -q -n
// NAME NAME.out`, each a process of its own with standard input, output and error on
// /dev/null, from fork to the end of its wait; each output is removed before and after
// its run, so every run writes a new file into a folder of the same size. Prints the
// best and the median of each and their ratios.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The microseconds `argv` takes as a process of its own; exits on a failed run.
double runOnce(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int nothing = open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) dup2(nothing, fd);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "exec_timer: %s failed\n", words[0].c_str());
    std::exit(1);
  }
  return std::chrono::duration<double, std::micro>(end - start).count();
}

std::string fileName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "L%07d.TXT", index);
  return name;
}

struct Figures {
  double best;
  double median;
};

Figures figuresOf(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return {times.front(), times[times.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: exec_timer RUNS FOLDER LINESWEEP [DOS2UNIX]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  if (runs < 1 || chdir(argv[2]) != 0) return 2;
  const std::string linesweep = argv[3];
  const std::string dos2unix = argc > 4 ? argv[4] : "";
  int files = 0;
  struct stat facts;
  while (stat(fileName(files).c_str(), &facts) == 0) ++files;
  if (files == 0) return 2;

  std::vector<double> ours, theirs;
  for (int run = 0; run < runs; ++run) {
    const std::string name = fileName(run % files);
    const std::string output = name.substr(0, name.size() - 1) + "@";
    unlink(output.c_str());
    ours.push_back(runOnce({linesweep, name}));
    unlink(output.c_str());
    if (dos2unix.empty()) continue;
    const std::string copy = name + ".out";
    unlink(copy.c_str());
    theirs.push_back(runOnce({dos2unix, "-q", "-n", name, copy}));
    unlink(copy.c_str());
  }
  const Figures a = figuresOf(ours);
  if (dos2unix.empty()) {
    std::printf("  linesweep best %.0f us   median %.0f us\n", a.best, a.median);
    return 0;
  }
  const Figures b = figuresOf(theirs);
  std::printf("  best   dos2unix %.0f us   linesweep %.0f us   linesweep/dos2unix %.2f\n", b.best,
              a.best, a.best / b.best);
  std::printf("  median dos2unix %.0f us   linesweep %.0f us   linesweep/dos2unix %.2f\n", b.median,
              a.median, a.median / b.median);
  return 0;
}
