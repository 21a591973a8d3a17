#pragma once

#include <csignal>
#include <sys/resource.h>

namespace sorel::testing {

// While it lives, no file this process writes may grow past `bytes`: a write beyond fails as on
// a full disk (with the signal the system would send for it ignored), in this process and the
// ones it starts. The limit before is put back at the end.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &m_before) != 0)
            return;
        const rlimit limit{bytes, m_before.rlim_max};
        m_holds = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool holds() const { return m_holds; }
    // Puts the limit before back now.
    void lift()
    {
        if (m_holds)
            ::setrlimit(RLIMIT_FSIZE, &m_before);
        m_holds = false;
    }

  private:
    rlimit m_before{};
    bool m_holds = false;
};

} // namespace sorel::testing
