// `kerovane-cli dispatch` stopped by a signal: the line in hand is answered,
// the database is closed (no write-ahead log left beside the file, which alone
// holds every change) and the exit status is 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/json.h"
#include "database/database.h"
#include "support/temp_dir.h"

extern char** environ;

using kerovane::Json;
using namespace std::chrono_literals;

namespace {

// kerovane-cli running with pipes on its standard input and output.
class Dispatch {
public:
    explicit Dispatch(const std::filesystem::path& database)
    {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        // The stop signals as a fresh program has them, whatever this test
        // was started with (nohup, a background job).
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int number : {SIGTERM, SIGINT, SIGHUP})
            sigaddset(&defaults, number);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        const std::string program = std::string(KEROVANE_BINARY_DIR) + "/kerovane-cli";
        const std::string file = database.string();
        std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("--db"),
                                const_cast<char*>(file.c_str()), const_cast<char*>("dispatch"), nullptr};
        const int failed = posix_spawn(&m_pid, program.c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
        if (failed != 0)
            throw std::runtime_error("posix_spawn");
    }

    ~Dispatch()
    {
        if (m_in >= 0)
            ::close(m_in);
        ::close(m_out);
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    void send(const std::string& line) const
    {
        const std::string text = line + "\n";
        ASSERT_EQ(::write(m_in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // The next line of standard output, or "" when none comes within 30 s or
    // the output ended.
    std::string readLine()
    {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        for (;;) {
            if (const auto end = m_buffer.find('\n'); end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd watched{m_out, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) <= 0)
                return {};
            char chunk[4096];
            const ssize_t count = ::read(m_out, chunk, sizeof chunk);
            if (count <= 0)
                return {};
            m_buffer.append(chunk, static_cast<size_t>(count));
        }
    }

    // Everything written after what was read, once the program has ended.
    std::string rest()
    {
        char chunk[4096];
        for (ssize_t count; (count = ::read(m_out, chunk, sizeof chunk)) > 0;)
            m_buffer.append(chunk, static_cast<size_t>(count));
        return std::exchange(m_buffer, {});
    }

    void signal(int number) const { ::kill(m_pid, number); }

    // The raw wait status, or -1 when the program is still running after 30 s.
    int wait()
    {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_reaped = true;
                return status;
            }
            std::this_thread::sleep_for(5ms);
        }
        return -1;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    bool m_reaped = false;
    std::string m_buffer;
};

// The classes of a copy of `file` alone, as someone who copies the one file
// would find them.
std::vector<std::string> classesInTheFileAlone(const std::filesystem::path& file)
{
    kerovane::test::TempDir elsewhere;
    std::filesystem::copy_file(file, elsewhere / "copie.sqlite");
    kerovane::db::Database copy(elsewhere / "copie.sqlite", kerovane::db::Database::OpenMode::ExistingOnly);
    std::vector<std::string> names;
    for (const auto& row : copy.select("SELECT name FROM classes ORDER BY id"))
        names.push_back(row["name"].get<std::string>());
    return names;
}

class DispatchStopTest : public ::testing::TestWithParam<int> {
protected:
    kerovane::test::TempDir m_dir;
};

TEST_P(DispatchStopTest, AnswersTheLineThenClosesTheDatabaseAndExitsZero)
{
    const auto file = m_dir / "ecole.sqlite";
    Dispatch dispatch(file);
    dispatch.send(R"({"path":"/classes","method":"POST","body":{"name":"6e A"}})");
    const std::string answer = dispatch.readLine();
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(Json::parse(answer)["result"]["name"], "6e A");
    // While it runs, the change is in the write-ahead log beside the file.
    EXPECT_TRUE(std::filesystem::exists(file.string() + "-wal"));

    dispatch.signal(GetParam());
    const int status = dispatch.wait();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dispatch.rest(), "");
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-shm"));
    EXPECT_EQ(classesInTheFileAlone(file), std::vector<std::string>{"6e A"});
}

// A signal as soon as the line's work has begun (the database file is being
// written): the line is still answered and its change kept.
TEST_P(DispatchStopTest, ALineAlreadyBegunIsAnswered)
{
    const auto file = m_dir / "ecole.sqlite";
    Dispatch dispatch(file);
    dispatch.send(R"({"path":"/classes","method":"POST","body":{"name":"5e B"}})");
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!std::filesystem::exists(file.string() + "-wal") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100us);
    dispatch.signal(GetParam());
    const std::string answer = dispatch.readLine();
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(Json::parse(answer)["result"]["name"], "5e B");
    const int status = dispatch.wait();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
    EXPECT_EQ(classesInTheFileAlone(file), std::vector<std::string>{"5e B"});
}

std::string signalName(const ::testing::TestParamInfo<int>& signal)
{
    return signal.param == SIGTERM ? "SIGTERM" : signal.param == SIGINT ? "SIGINT" : "SIGHUP";
}

INSTANTIATE_TEST_SUITE_P(Signals, DispatchStopTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP), signalName);

}  // namespace
