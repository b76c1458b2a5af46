/*
 * Tests raiseThreadPriority by the one log entry it leaves and by what it does to the thread. The
 * first test runs it on a thread of its own and takes either outcome, checking that a raise logs a
 * Note naming the old and the new priority and a refusal logs the exact warning. The second forks
 * a child that gives up every right to raise priorities, so the raise has to fail, and reports by
 * exit code whether only the warning was logged and the nice value, policy and priority are
 * unchanged; the parent skips when the child could not give up those rights.
 */
#include <engine/sim/ThreadPriority.h>

#include <common/LogCapture.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using lumgen::sim::raiseThreadPriority;
using lumgen::test::LogCapture;
using lumutil::Log;

namespace {

// The refusal must match the whole message; the change message is checked only as a prefix.
const char* const refused = "Unable to increase priority of the simulation thread!";
const char* const changed = "Priority of simulation thread changed from ";

// Exit codes of the child process of the refusal test.
enum ChildResult { Passed = 0, Raised = 1, CannotDropPrivileges = 2, WrongLog = 3, ThreadChanged = 4 };

ChildResult raiseWithoutPrivileges() {
    // Zero soft and hard limits on real-time priority and on nice leave an unprivileged process no
    // way to raise either.
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_RTPRIO, &none) != 0 || setrlimit(RLIMIT_NICE, &none) != 0)
        return CannotDropPrivileges;
    // Root is not bound by those limits, so a root child also takes another group and user id; the
    // group goes first, since after setuid the process may no longer change it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
        return CannotDropPrivileges;

    errno = 0;
    // The nice value, policy and priority before the call, compared after it.
    const int niceBefore = getpriority(PRIO_PROCESS, 0);
    int policyBefore = 0;
    sched_param paramBefore{};
    pthread_getschedparam(pthread_self(), &policyBefore, &paramBefore);

    LogCapture log;
    // A raise that works here ends the child with Raised.
    if (raiseThreadPriority())
        return Raised;
    const auto entries = log.entries();
    if (entries.size() != 1 || entries[0].first != Log::Warning || entries[0].second != refused)
        return WrongLog;

    int policy = 0;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &policy, &param);
    if (getpriority(PRIO_PROCESS, 0) != niceBefore || policy != policyBefore ||
        param.sched_priority != paramBefore.sched_priority)
        return ThreadChanged;
    return Passed;
}

} // namespace

TEST(ThreadPriorityTest, RaisingLogsWhatHappened) {
    LogCapture log;
    bool raised = false;
    // A thread of its own: the test's thread keeps its priority.
    std::thread([&] { raised = raiseThreadPriority(); }).join();
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    if (raised) {
        EXPECT_EQ(entries[0].first, Log::Note);
        // rfind from position 0 returns 0 only when the message starts with the prefix.
        EXPECT_EQ(entries[0].second.rfind(changed, 0), 0u) << entries[0].second;
        EXPECT_NE(entries[0].second.find(" to "), std::string::npos);
    } else {
        EXPECT_EQ(entries[0].first, Log::Warning);
        EXPECT_EQ(entries[0].second, refused);
    }
}

TEST(ThreadPriorityTest, ARefusedRaiseIsAWarningAndLeavesTheThreadAsItWas) {
    // The privileges are dropped in a child so the test program keeps its own; the child ends with
    // _exit, which runs none of the exit handlers it inherited from the parent.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
        _exit(raiseWithoutPrivileges());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == CannotDropPrivileges)
        GTEST_SKIP() << "this process cannot give up the right to raise priorities";
    EXPECT_EQ(WEXITSTATUS(status), Passed);
}
