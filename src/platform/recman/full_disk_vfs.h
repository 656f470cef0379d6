/*
 * Wraps the default SQLite file system so that writes past a byte limit fail while other calls
 * reach the real one. After install, open pairs each file with an inner handle from the real
 * system, and the method table passes later calls to that handle through in(). The limit applies
 * to each file separately, not to their sum, and is shared by the whole process.
 */
#pragma once
// Test support: an SQLite file system that refuses, as a full disk does
// (SQLITE_FULL), every write that would take a file past a size limit.
// Installed as the default for the rest of the process, so use it in a
// child process only.
#include <sqlite3.h>

#include <cstring>

namespace platform::recman_test {

struct FullDiskVfs {
  static inline sqlite3_vfs* real = nullptr;
  static inline sqlite3_int64 limit = 0;

  // SQLite allocates szOsFile bytes and sees them as a sqlite3_file, so `base` must stay first for
  // the casts to hold.
  struct File {
    sqlite3_file base;
    sqlite3_file* inner;
  };
  static sqlite3_file* in(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

  static int close(sqlite3_file* f) {
    int rc = in(f)->pMethods ? in(f)->pMethods->xClose(in(f)) : SQLITE_OK;
    // The inner handle was allocated by open and is freed here even when the real close reports an
    // error.
    sqlite3_free(in(f));
    return rc;
  }
  static int read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return in(f)->pMethods->xRead(in(f), b, n, o);
  }
  static int write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    // With a limit of 8192, 4096 bytes at offset 4096 pass and the same write at 4097 is refused
    // whole. Overwriting below the limit still works.
    if (o + n > limit) return SQLITE_FULL;
    return in(f)->pMethods->xWrite(in(f), b, n, o);
  }
  static int truncate(sqlite3_file* f, sqlite3_int64 s) { return in(f)->pMethods->xTruncate(in(f), s); }
  static int sync(sqlite3_file* f, int flags) { return in(f)->pMethods->xSync(in(f), flags); }
  static int size(sqlite3_file* f, sqlite3_int64* s) { return in(f)->pMethods->xFileSize(in(f), s); }
  static int lock(sqlite3_file* f, int l) { return in(f)->pMethods->xLock(in(f), l); }
  static int unlock(sqlite3_file* f, int l) { return in(f)->pMethods->xUnlock(in(f), l); }
  static int check(sqlite3_file* f, int* r) { return in(f)->pMethods->xCheckReservedLock(in(f), r); }
  static int control(sqlite3_file* f, int op, void* a) { return in(f)->pMethods->xFileControl(in(f), op, a); }
  static int sector(sqlite3_file* f) { return in(f)->pMethods->xSectorSize(in(f)); }
  static int device(sqlite3_file* f) { return in(f)->pMethods->xDeviceCharacteristics(in(f)); }
  static int shm_map(sqlite3_file* f, int p, int s, int e, void volatile** m) {
    return in(f)->pMethods->xShmMap(in(f), p, s, e, m);
  }
  static int shm_lock(sqlite3_file* f, int o, int n, int fl) {
    return in(f)->pMethods->xShmLock(in(f), o, n, fl);
  }
  static void shm_barrier(sqlite3_file* f) { in(f)->pMethods->xShmBarrier(in(f)); }
  static int shm_unmap(sqlite3_file* f, int d) { return in(f)->pMethods->xShmUnmap(in(f), d); }

  // Version 2 includes the shared-memory methods that a write-ahead log uses; the two null slots
  // belong to version 3, so SQLite does not call them.
  static inline const sqlite3_io_methods methods = {
      2,       close,  read,   write,   truncate, sync,        size,      lock,    unlock, check,
      control, sector, device, shm_map, shm_lock, shm_barrier, shm_unmap, nullptr, nullptr};

  static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
    File* file = reinterpret_cast<File*>(f);
    // Null methods tell SQLite not to close a file whose open failed; they are set only once the
    // real open succeeds.
    file->base.pMethods = nullptr;
    file->inner = static_cast<sqlite3_file*>(sqlite3_malloc(real->szOsFile));
    std::memset(file->inner, 0, size_t(real->szOsFile));
    int rc = real->xOpen(real, name, file->inner, flags, out);
    if (rc != SQLITE_OK) {
      sqlite3_free(file->inner);
      return rc;
    }
    file->base.pMethods = &methods;
    return SQLITE_OK;
  }

  // Call it once, before opening databases: a second call would find this wrapper as the default
  // and make open call itself.
  static void install(sqlite3_int64 size_limit) {
    static sqlite3_vfs vfs;
    real = sqlite3_vfs_find(nullptr);
    limit = size_limit;
    // The copy keeps the real system's other entries, such as delete and access. It is static
    // because SQLite keeps the pointer.
    vfs = *real;
    vfs.zName = "full-disk";
    vfs.szOsFile = sizeof(File);
    vfs.xOpen = open;
    sqlite3_vfs_register(&vfs, 1);
  }
};

}  // namespace platform::recman_test
