/* A preload for tests that kill a program at a chosen moment, as a power cut or a forced close
 * would: KORVA_KILL_AT="CALL:N:TEXT" stops the process with SIGKILL just before the Nth call CALL
 * whose file's path contains TEXT. CALL is one of
 *   unlink   unlink(), unlinkat()                       (the path removed)
 *   rename   rename(), renameat(), renameat2()         (the path renamed)
 *   write    write(), pwrite(), pwrite64(), writev(),  (the file written)
 *            fwrite()
 * Without KORVA_KILL_AT the calls pass through untouched. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static char call_[16];
static long nth_;
static char text_[4096];
static atomic_long seen_;
static int active_ = -1;

static int active(void) {
    if (active_ < 0) {
        active_ = 0;
        const char* spec = getenv("KORVA_KILL_AT");
        const char* first = spec ? strchr(spec, ':') : NULL;
        const char* second = first ? strchr(first + 1, ':') : NULL;
        if (second && (size_t)(first - spec) < sizeof call_) {
            memcpy(call_, spec, (size_t)(first - spec));
            call_[first - spec] = '\0';
            nth_ = strtol(first + 1, NULL, 10);
            snprintf(text_, sizeof text_, "%s", second + 1);
            active_ = nth_ > 0;
        }
    }
    return active_;
}

static void consider(const char* call, const char* path) {
    if (!active() || strcmp(call, call_) != 0 || !path || !strstr(path, text_))
        return;
    if (atomic_fetch_add(&seen_, 1) + 1 == nth_)
        kill(getpid(), SIGKILL);
}

static void considerFd(int fd) {
    if (!active() || strcmp(call_, "write") != 0)
        return;
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return;
    path[n] = '\0';
    consider("write", path);
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

int unlink(const char* path) {
    consider("unlink", path);
    return NEXT(unlink)(path);
}

int unlinkat(int dirfd, const char* path, int flags) {
    consider("unlink", path);
    return NEXT(unlinkat)(dirfd, path, flags);
}

int rename(const char* from, const char* to) {
    consider("rename", from);
    return NEXT(rename)(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    consider("rename", from);
    return NEXT(renameat)(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    consider("rename", from);
    return NEXT(renameat2)(fromDir, from, toDir, to, flags);
}

ssize_t write(int fd, const void* buffer, size_t size) {
    considerFd(fd);
    return NEXT(write)(fd, buffer, size);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
    considerFd(fd);
    return NEXT(pwrite)(fd, buffer, size, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset) {
    considerFd(fd);
    return NEXT(pwrite64)(fd, buffer, size, offset);
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream) {
    considerFd(fileno(stream));
    return NEXT(fwrite)(buffer, size, count, stream);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
    considerFd(fd);
    return NEXT(writev)(fd, parts, count);
}
