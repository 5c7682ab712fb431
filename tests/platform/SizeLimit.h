#pragma once

#include <csignal>
#include <sys/resource.h>

// The file-size limit makes a write fail as a full disk would, in this process:
// the part that fits goes in, and the next write fails with EFBIG.
class SizeLimit {
  public:
    explicit SizeLimit(rlim_t bytes) {
        old = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &before);
        rlimit limited = before;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~SizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, old);
    }
    SizeLimit(const SizeLimit&) = delete;
    SizeLimit& operator=(const SizeLimit&) = delete;

  private:
    rlimit before{};
    void (*old)(int) = nullptr;
};
