/*
 * Starts a program as a child process and collects everything it prints, with helpers that let a
 * test inject a probe library and wait for log lines. The child's environment is the test's own,
 * with the options' entries added or replacing by name. Standard output and error share one pipe,
 * input is /dev/null, and the working directory is the options' folder. The parent reads until end
 * of file or a deadline, killing the child on timeout, then reaps it for its status.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <map>

extern char** environ;

ProgramRun runProgram(const std::string& program, const ProgramOptions& options) {
  // A map keyed by name makes later entries win, so option entries override inherited ones, and
  // the resulting environment comes out sorted by name.
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const size_t equals = text.find('=');
    // Inherited entries without '=' are dropped.
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const std::string& text : options.environment) {
    const size_t equals = text.find('=');
    variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  std::vector<std::string> envText;
  for (const auto& [name, value] : variables) envText.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& text : envText) envp.push_back(text.data());
  envp.push_back(nullptr);

  std::vector<std::string> argText = {program};
  argText.insert(argText.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (std::string& text : argText) argv.push_back(text.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  ProgramRun run;
  // If the pipe or spawn fails, the run keeps status -1 and empty output.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  // Both streams go to the one write end, so their output interleaves in the order written.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must close, or read would never see end of file and every
  // run would end by timeout.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return run;
  }
  if (options.whileRunning != nullptr) options.whileRunning(child, options.context);
  // Read until the program closes its output, killing it when it overstays.
  const time_t deadline = time(nullptr) + options.timeoutSeconds;
  char buffer[4096];
  for (;;) {
    pollfd readable{pipeFds[0], POLLIN, 0};
    // Waiting at most 200 ms per poll keeps the deadline checked even while the child is silent; a
    // poll timeout or error falls through to that check.
    if (poll(&readable, 1, 200) > 0) {
      const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
      if (got <= 0) break;
      run.output.append(buffer, static_cast<size_t>(got));
    }
    if (time(nullptr) > deadline) {
      kill(child, SIGKILL);
      run.output += "[killed: timed out]";
      break;
    }
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // For example, exit(3) gives 3 and a SIGKILL (signal 9) gives 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

void withFrameProbe(ProgramOptions& options, const std::string& frameLog) {
  options.environment.push_back(std::string("LD_PRELOAD=") + QUILBRACK_PROBE);
  options.environment.push_back("QUILBRACK_FRAME_LOG=" + frameLog);
  // A sanitizer build wants its runtime first; the probe only wraps a few calls.
  const char* asan = getenv("ASAN_OPTIONS");
  // An inherited value is kept and extended, so "detect_leaks=0" becomes
  // "detect_leaks=0:verify_asan_link_order=0".
  options.environment.push_back(std::string("ASAN_OPTIONS=") +
                                (asan != nullptr ? std::string(asan) + ":" : "") +
                                "verify_asan_link_order=0");
}

bool waitForLines(const std::string& path, const std::string& prefix, int count,
                  int timeoutSeconds) {
  const time_t deadline = time(nullptr) + timeoutSeconds;
  for (;;) {
    std::ifstream file(path);
    int found = 0;
    // rfind at position 0 is a starts-with test; the file is reopened each pass so lines appended
    // by the other process are seen.
    for (std::string line; std::getline(file, line);) found += line.rfind(prefix, 0) == 0;
    if (found >= count) return true;
    if (time(nullptr) > deadline) return false;
    usleep(20 * 1000);
  }
}
