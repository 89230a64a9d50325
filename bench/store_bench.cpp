// Settings store: cost of a read and of a durable write on the SQLite store, with the
// in-memory store as the floor.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/store.hpp"

namespace {

class BenchDir {
 public:
  BenchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "fd_store_bench_XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~BenchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A store that looks like a player's: the game's keys plus some more.
std::vector<std::string> fill(fd::Store& s) {
  std::vector<std::string> keys = {"Levels", "Unlock", "coins", "checkpoint", "Check"};
  for (int i = 0; i < 45; ++i) keys.push_back("extra_" + std::to_string(i));
  for (std::size_t i = 0; i < keys.size(); ++i) s.set_int(keys[i], static_cast<int>(i));
  return keys;
}

std::unique_ptr<fd::Store> open_or_skip(benchmark::State& state, const BenchDir& dir) {
  std::string err;
  auto s = dir.path().empty() ? nullptr : fd::open_sqlite_store(dir.path(), &err);
  if (!s) state.SkipWithError(("cannot open the store: " + err).c_str());
  return s;
}

void BM_StoreSqliteGet(benchmark::State& state) {
  BenchDir dir;
  auto s = open_or_skip(state, dir);
  if (!s) return;
  auto keys = fill(*s);
  std::size_t i = 0;
  for (auto _ : state) { benchmark::DoNotOptimize(s->get_int(keys[i++ % keys.size()])); }
}
BENCHMARK(BM_StoreSqliteGet);

void BM_StoreSqliteGetAbsent(benchmark::State& state) {
  BenchDir dir;
  auto s = open_or_skip(state, dir);
  if (!s) return;
  fill(*s);
  for (auto _ : state) { benchmark::DoNotOptimize(s->get_int("never_written")); }
}
BENCHMARK(BM_StoreSqliteGetAbsent);

// Each write is flushed to disk before it returns, so this measures the disk's sync time.
void BM_StoreSqliteSet(benchmark::State& state) {
  BenchDir dir;
  auto s = open_or_skip(state, dir);
  if (!s) return;
  auto keys = fill(*s);
  int v = 0;
  for (auto _ : state) {
    if (!s->set_int(keys[static_cast<std::size_t>(v) % keys.size()], v)) {
      state.SkipWithError("write failed");
      break;
    }
    ++v;
  }
}
BENCHMARK(BM_StoreSqliteSet)->UseRealTime();

void BM_StoreSqliteOpen(benchmark::State& state) {
  BenchDir dir;
  {
    auto s = open_or_skip(state, dir);
    if (!s) return;
    fill(*s);
  }
  for (auto _ : state) {
    auto s = fd::open_sqlite_store(dir.path(), nullptr);
    benchmark::DoNotOptimize(s.get());
  }
}
BENCHMARK(BM_StoreSqliteOpen)->UseRealTime();

void BM_StoreMemoryGet(benchmark::State& state) {
  auto s = fd::make_memory_store();
  auto keys = fill(*s);
  std::size_t i = 0;
  for (auto _ : state) { benchmark::DoNotOptimize(s->get_int(keys[i++ % keys.size()])); }
}
BENCHMARK(BM_StoreMemoryGet);

}  // namespace
