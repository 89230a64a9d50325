// The settings store under process death and under two processes writing at once.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/store/store.hpp"

namespace fd {
namespace {

namespace fs = std::filesystem;

// Owns a fresh folder for one test and removes it with all its contents at the end.
class CrashTempDir {
 public:
  // mkdtemp writes the chosen name over the XXXXXX in place, so it needs a writable buffer. On
  // failure path_ stays empty, which the tests check before use.
  CrashTempDir() {
    std::string tmpl = (fs::temp_directory_path() / "fd_store_crash_XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  // The error_code form reports a failed removal without throwing out of a destructor.
  ~CrashTempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  // A copy would remove the same folder a second time, perhaps while the other object still uses
  // it.
  CrashTempDir(const CrashTempDir&) = delete;
  CrashTempDir& operator=(const CrashTempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Few keys against many writes, so a key is soon overwritten: writes 3, 53 and 103 all go to k3.
constexpr int kKeys = 50;
constexpr int kRounds = 20;
// Keeps the values of different rounds apart: 3000007 can only be write 7 of round 3. The largest
// value stays below 20 * 1000000, which fits an int.
constexpr long kRoundSpan = 1'000'000;  // values of round r are r * kRoundSpan + i

std::string key_for(long i) { return "k" + std::to_string(i % kKeys); }

// The writer's number is part of the key, so two writers never share one: writer 1, write 42 gives
// "w1_42".
std::string writer_key(int writer, int i) {
  std::string s = "w";
  s += std::to_string(writer);
  s += '_';
  s += std::to_string(i);
  return s;
}

// A pipe may take fewer bytes than asked, so this goes on from where the last write stopped. An
// interrupted call is tried again; any other failure gives false.
bool write_all(int fd, const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// The child: writes key k<i % 50> = base + i for i = 0, 1, ... and, once set_int has
// returned true, sends i down the pipe. Exits 2 when a write is refused.
[[noreturn]] void writer_child(const std::string& dir, int ack_fd, long base) {
  // Every way out of the child is _exit, so it runs no destructors or test code inherited from the
  // parent.
  std::string err;
  auto store = open_sqlite_store(dir, &err);
  if (!store) {
    std::fprintf(stderr, "child cannot open the store: %s\n", err.c_str());
    _exit(3);
  }
  for (long i = 0; i < kRoundSpan; ++i) {
    if (!store->set_int(key_for(i), static_cast<int>(base + i))) {
      std::fprintf(stderr, "child write %ld failed: %s\n", i, store->last_error().c_str());
      _exit(2);
    }
    // Sent only after set_int returned true, which makes each ack a claim that the write is
    // durable. The fixed 8 byte size lets the reader cut the stream into acks.
    std::int64_t ack = i;
    if (!write_all(ack_fd, &ack, sizeof ack)) _exit(4);
  }
  _exit(0);
}

// Reads whole acks from the pipe into `acks`; false at end of file.
bool read_acks(int fd, std::string* pending, std::vector<long>* acks) {
  // A read can end in the middle of an ack, so the rest waits in `pending`: 20 bytes give two acks
  // and leave 4 bytes for the next call.
  char buf[4096];
  ssize_t n = read(fd, buf, sizeof buf);
  // An interrupted read is not the end of the stream, so the caller must go on.
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) return false;
  pending->append(buf, static_cast<std::size_t>(n));
  while (pending->size() >= sizeof(std::int64_t)) {
    std::int64_t v = 0;
    std::memcpy(&v, pending->data(), sizeof v);
    pending->erase(0, sizeof v);
    acks->push_back(static_cast<long>(v));
  }
  return true;
}

// Counts the rows through its own read-only connection, without going through the store. The
// pattern takes in the keys made by key_for, k0 to k49.
int raw_row_count(const std::string& file) {
  sqlite3* db = nullptr;
  int n = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM settings WHERE key GLOB 'k[0-9]*'", -1, &st, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  return n;
}

// Each round kills a writer at a random moment, reopens the same folder and compares every key
// with what the pipe acknowledged. The folder is kept between rounds, so later writers start on
// what earlier ones left.
TEST(StoreCrash, KilledWriterLosesNoAcknowledgedWrite) {
  CrashTempDir tmp;
  ASSERT_FALSE(tmp.path().empty());
  // The first child creates the folder and the file, and may die while doing so.
  const std::string dir = tmp.path() + "/data";
  // A new seed on each run varies the moments of the kill; the trace prints it so that a failing
  // run can be told apart.
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);

  // What each key must hold: the last value known to be durable (absent if none).
  std::map<int, std::optional<int>> durable;
  long total_acks = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const long base = round * kRoundSpan;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      writer_child(dir, fds[1], base);
    }
    // While the parent holds a write end, the pipe never reports end of file, and the draining
    // loop after the kill would not finish.
    close(fds[1]);

    // Zero acks allows a kill while the store is still being opened; the extra delay of up to 3 ms
    // moves the kill to varied points within a write.
    const std::size_t want_acks = std::uniform_int_distribution<std::size_t>(0, 120)(rng);
    const int delay_us = std::uniform_int_distribution<int>(0, 3000)(rng);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::vector<long> acks;
    std::string pending;
    bool open = true;
    while (open && acks.size() < want_acks && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fds[0], POLLIN, 0};
      // The 50 ms limit brings the loop back to its deadline check even when the child sends
      // nothing.
      if (poll(&p, 1, 50) > 0) open = read_acks(fds[0], &pending, &acks);
    }
    usleep(static_cast<useconds_t>(delay_us));
    // SIGKILL cannot be caught, so the child gets no chance to close the store or flush anything.
    kill(pid, SIGKILL);
    while (open) open = read_acks(fds[0], &pending, &acks);  // acks sent before the kill count too
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child that exited by itself had an error, so the round would prove nothing about being
    // killed.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself (exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1)
        << "): a write failed";
    // Acks run 0, 1, 2, ... without gaps, which is what lets the last one plus 1 name the write in
    // flight.
    for (std::size_t n = 0; n < acks.size(); ++n)
      ASSERT_EQ(acks[n], static_cast<long>(n)) << "acks out of order";
    total_acks += static_cast<long>(acks.size());

    // Every acknowledged write is in; the one write after the last ack may or may not be.
    std::map<int, std::optional<int>> expect = durable;
    // A later ack for the same key replaces the earlier one: in round 2, acks 3 and 53 leave k3
    // expected at 2000053.
    for (long i : acks) expect[static_cast<int>(i % kKeys)] = static_cast<int>(base + i);
    // This write may have been stored before its ack was sent. With no acks at all it is write 0.
    const long in_flight = acks.empty() ? 0 : acks.back() + 1;
    const int in_flight_key = static_cast<int>(in_flight % kKeys);
    const int in_flight_value = static_cast<int>(base + in_flight);

    std::string err;
    auto store = open_sqlite_store(dir, &err);
    ASSERT_TRUE(store) << "the store must open after a killed writer: " << err;
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = "k" + std::to_string(k);
      std::optional<int> got;
      // get_int gives 0 for an absent key, so has_key must tell absence from a stored 0.
      if (store->has_key(key)) got = store->get_int(key);
      const bool in_flight_landed = k == in_flight_key && got == in_flight_value;
      EXPECT_TRUE(got == expect[k] || in_flight_landed)
          << key << " holds " << (got ? std::to_string(*got) : "nothing") << ", last acknowledged "
          << (expect[k] ? std::to_string(*expect[k]) : "nothing");
      // Takes over what was really read, so an unacknowledged write that landed becomes part of
      // the next round's expectation.
      durable[k] = got;
    }
    store.reset();
    EXPECT_LE(raw_row_count(dir + "/settings.db"), kKeys);
    // Later rounds build on this state, so going on would only repeat the same failure.
    if (HasFailure()) return;
  }
  // Not an assertion on speed: it only shows the rounds did kill a busy writer.
  RecordProperty("acknowledged_writes", static_cast<int>(total_acks));
}

// Two processes open one fresh folder at the same moment and write at the same time.
TEST(StoreCrash, TwoWritersAtOnceLoseNothing) {
  constexpr int kWrites = 150;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    CrashTempDir tmp;
    ASSERT_FALSE(tmp.path().empty());
    const std::string dir = tmp.path() + "/data";
    // A starting gate: no byte is ever sent, and the children's reads return only when every write
    // end is closed.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t pids[2];
    for (int w = 0; w < 2; ++w) {
      pids[w] = fork();
      ASSERT_GE(pids[w], 0);
      if (pids[w] == 0) {
        // The child inherits a write end too; if it kept it, the gate would never open.
        close(go[1]);
        char c;
        while (read(go[0], &c, 1) < 0 && errno == EINTR) {}
        std::string err;
        auto store = open_sqlite_store(dir, &err);
        if (!store) {
          std::fprintf(stderr, "writer %d cannot open: %s\n", w, err.c_str());
          _exit(3);
        }
        for (int i = 0; i < kWrites; ++i) {
          const std::string own = writer_key(w, i);
          // The ranges for "shared" do not meet: writer 0 stores 0 to 149, writer 1 stores 100000
          // to 100149.
          if (!store->set_int(own, i * 10 + w) || !store->set_int("shared", w * 100000 + i)) {
            std::fprintf(stderr, "writer %d write %d failed: %s\n", w, i, store->last_error().c_str());
            _exit(2);
          }
          // Checks that a writer sees its own value at once, even while the other process is
          // writing.
          if (store->get_int(own) != i * 10 + w) {
            std::fprintf(stderr, "writer %d does not read back %s: %s\n", w, own.c_str(),
                         store->last_error().c_str());
            _exit(5);
          }
        }
        _exit(0);
      }
    }
    close(go[0]);
    close(go[1]);  // both start now
    for (pid_t pid : pids) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed; see its message above";
    }
    std::string err;
    auto store = open_sqlite_store(dir, &err);
    ASSERT_TRUE(store) << err;
    for (int w = 0; w < 2; ++w)
      for (int i = 0; i < kWrites; ++i) {
        const std::string own = writer_key(w, i);
        ASSERT_TRUE(store->has_key(own)) << own;
        EXPECT_EQ(store->get_int(own), i * 10 + w) << own;
      }
    // The shared key holds one writer's last value.
    const int shared = store->get_int("shared");
    // With 150 writes each, the last value is 149 or 100149; anything else means that an older
    // value outlasted a newer one.
    EXPECT_TRUE(shared == kWrites - 1 || shared == 100000 + kWrites - 1) << shared;
  }
}

}  // namespace
}  // namespace fd
