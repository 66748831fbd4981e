#pragma once
// Runs a step in a child process that stops at each entry to and exit from a system call, so
// that a test can look at the files between any two of the step's calls, or kill the process
// there: what a crash at that instant would leave, whatever the timing.

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <optional>

namespace velkaro::test {

struct TracedRun {
  int stops = 0;        // stops the child went through
  bool killed = false;  // killed at a stop, as the test asked
  int exit_code = -1;   // the step's answer when it ran to its end
};

// Runs `step` (its answer is the child's exit code) in a traced child. At each stop, while the
// child stands still, `at_stop(n)` runs here with the stop's number from 0; when it answers
// false the child is killed there. Nothing when the child could not be traced.
inline std::optional<TracedRun> run_stopping_at_system_calls(
    const std::function<int()>& step, const std::function<bool(int stop)>& at_stop) {
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(126);
    ::raise(SIGSTOP);
    int code = 125;
    try {
      code = step();
    } catch (const std::exception&) {
    }
    ::_exit(code);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status) ||
      ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return std::nullopt;
  }
  TracedRun run;
  int pass_on = 0;  // a signal of the child's own, handed back to it
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, child, nullptr, pass_on);
    if (::waitpid(child, &status, 0) != child) return std::nullopt;
    if (WIFEXITED(status)) {
      run.exit_code = WEXITSTATUS(status);
      return run;
    }
    if (WIFSIGNALED(status)) return run;
    pass_on = 0;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pass_on = WSTOPSIG(status);
      continue;
    }
    if (!at_stop(run.stops++)) {
      ::kill(child, SIGKILL);
      while (::waitpid(child, &status, 0) == child && !WIFSIGNALED(status) && !WIFEXITED(status)) {
      }
      run.killed = true;
      return run;
    }
  }
}

// Runs `step` killed at its first stop, then at its second, and so on, until a run reaches its
// end: `prepare()` runs before each run and `after_kill(stop)` after each kill. The last run's
// exit code; -1 when the child could not be traced.
inline int kill_at_each_stop_in_turn(const std::function<void()>& prepare,
                                     const std::function<int()>& step,
                                     const std::function<void(int stop)>& after_kill) {
  for (int kill_at = 0;; ++kill_at) {
    prepare();
    const auto run = run_stopping_at_system_calls(step, [&](int stop) { return stop < kill_at; });
    if (!run) return -1;
    if (!run->killed) return run->exit_code;
    after_kill(kill_at);
  }
}

}  // namespace velkaro::test
