/*
 * Runs work in a forked child traced with ptrace and kills it with SIGKILL at the entry of its
 * killAt-th system call that changes files, so a test can see what a crash at that moment leaves
 * behind. Calls are counted at syscall-entry stops, before the kernel runs them, so the call the
 * child dies at never takes effect. The child stops itself first, so the tracer sets its options
 * before any of work runs.
 */
#include <platform/testing/killing.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tqtest {

namespace {

// The system calls by which work changes files; writes to the
// standard streams do not count.
bool changesFiles(const __ptrace_syscall_info& call)
{
    // Only entry stops reach here, so the arguments are the ones the call was made with;
    // descriptors 0 to 2 are the standard streams.
    const auto& args = call.entry.args;
    switch (call.entry.nr) {
    case SYS_write:
    case SYS_pwrite64:
    case SYS_writev:
    case SYS_pwritev: return args[0] > 2;
    case SYS_openat: return (args[2] & (O_CREAT | O_TRUNC)) != 0;
    case SYS_ftruncate:
    case SYS_truncate:
    case SYS_fchmod:
    case SYS_fallocate:
    case SYS_unlinkat:
    case SYS_renameat:
    case SYS_renameat2:
    case SYS_mkdirat: return true;
#ifdef SYS_open
    // These older calls exist only on architectures that define them; open takes its flags in the
    // second argument, where openat takes them in the third.
    case SYS_open: return (args[1] & (O_CREAT | O_TRUNC)) != 0;
    case SYS_creat:
    case SYS_unlink:
    case SYS_rename:
    case SYS_mkdir: return true;
#endif
    default: return false;
    }
}

} // namespace

TracedRun runKilledAt(int killAt, const std::function<void()>& work)
{
    TracedRun run;
    const pid_t child = ::fork();
    if (child < 0) {
        run.failure = std::string("fork: ") + std::strerror(errno);
        return run;
    }
    if (child == 0) {
        // A child that cannot be traced exits at once, and the parent's first wait then sees an
        // exit instead of the stop it needs.
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(2);
        ::raise(SIGSTOP);
        work();
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
        run.failure = "the child did not stop for its tracer";
        return run;
    }
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int pass = 0; // a signal the child was stopped for goes on to it
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, child, nullptr, pass) != 0) {
            run.failure = std::string("ptrace: ") + std::strerror(errno);
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return run;
        }
        pass = 0;
        if (::waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status))
            break;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // Any other signal stop is delivered on the next resume, except SIGSTOP, which is
            // swallowed so the child is not stopped again.
            pass = WSTOPSIG(status) == SIGSTOP ? 0 : WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info call{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof call, &call) <= 0)
            continue;
        if (call.op != PTRACE_SYSCALL_INFO_ENTRY || !changesFiles(call))
            continue;
        // With killAt 3, the first two file changes run and the child dies at the entry of the
        // third; a killAt below 1 never matches, and work runs to its end.
        if (++run.fileChanges == killAt) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            run.killed = true;
            return run;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        run.failure = "the child ended with " + std::to_string(WEXITSTATUS(status));
    return run;
}

} // namespace tqtest
