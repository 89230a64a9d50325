// libFuzzer target: the settings file from untrusted bytes.
//
// The input is written as <tmp>/settings.db and opened like the game opens its store. An input
// that ends in "FDWAL" and a 4-byte little-endian length L carries a write-ahead log too: the L
// bytes before that trailer become settings.db-wal (a log left by a process that died). For any
// input: no crash, no sanitizer report; a refused file is left byte for byte as it was (no
// write-ahead log or journal is applied to it either); an accepted file reads and writes keys,
// and a value written is the value read back.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/store/store.hpp"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "store fuzzer: %s %s\n", what, detail.c_str());
  std::abort();
}

std::string make_dir() {
  // tmpfs keeps the fsync of every write cheap.
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string templ = std::string(base) + "/fd-store-fuzz-XXXXXX";
  if (!mkdtemp(templ.data())) fail("mkdtemp failed");
  return templ;
}

void remove_dir(const std::string& dir) {
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* ent = readdir(d)) {
      if (std::strcmp(ent->d_name, ".") == 0 || std::strcmp(ent->d_name, "..") == 0) continue;
      unlink((dir + "/" + ent->d_name).c_str());
    }
    closedir(d);
  }
  rmdir(dir.c_str());
}

void write_file(const std::string& path, const uint8_t* data, size_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) fail("cannot create", path);
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) fail("cannot write", path);
    done += static_cast<size_t>(n);
  }
  close(fd);
}

std::string read_file(const std::string& path) {
  std::string out;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "<missing>";
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fd);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = make_dir();
  const std::string path = dir + "/settings.db";
  std::string wal;
  bool has_wal = false;
  if (size >= 9 && std::memcmp(data + size - 9, "FDWAL", 5) == 0) {
    uint32_t n = static_cast<uint32_t>(data[size - 4]) | static_cast<uint32_t>(data[size - 3]) << 8 |
                 static_cast<uint32_t>(data[size - 2]) << 16 | static_cast<uint32_t>(data[size - 1]) << 24;
    if (n <= size - 9) {
      has_wal = true;
      wal.assign(reinterpret_cast<const char*>(data) + (size - 9 - n), n);
      size -= 9 + n;
    }
  }
  write_file(path, data, size);
  if (has_wal) write_file(path + "-wal", reinterpret_cast<const uint8_t*>(wal.data()), wal.size());
  std::string error;
  {
    auto store = fd::open_sqlite_store(dir, &error);
    if (!store) {
      if (error.empty()) fail("refused without a reason");
      if (read_file(path) != std::string(reinterpret_cast<const char*>(data), size))
        fail("a refused file was changed:", error);
      if (has_wal && read_file(path + "-wal") != wal) fail("the log of a refused file was changed:", error);
    } else {
      // Keys the game uses, one it never wrote, and an odd one.
      const char* keys[] = {"Levels", "coins", "Privacy", "", "key with 'quotes'; DROP TABLE settings"};
      for (const char* k : keys) {
        int v = store->get_int(k);
        if (v != 0 && !store->has_key(k)) fail("a value without a key", k);
      }
      int next = store->get_int("Levels");
      next = next == 2147483647 ? 0 : next + 1;
      if (store->set_int("Levels", next)) {
        if (store->get_int("Levels") != next) fail("write not read back");
      }
      if (store->set_int("coins", -7)) {
        std::string before = store->last_error();
        store->delete_key("coins");
        if (store->has_key("coins") && store->last_error() == before)
          fail("deleted key still there, no error");
      }
    }
  }
  remove_dir(dir);
  return 0;
}
