#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sorel::testing {

// While it lives, file modes hold for the calling thread even when the tests run as root: the
// rights that let root read and write past them are taken out of the thread's effective set
// (and put back at the end), so a read-only file or folder is read-only here as it is for a
// user.
class FileModesHold {
  public:
    FileModesHold()
    {
        if (::geteuid() != 0) {
            m_holds = true;
            return;
        }
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        m_holds = m_dropped = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~FileModesHold()
    {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    FileModesHold(const FileModesHold &) = delete;
    FileModesHold &operator=(const FileModesHold &) = delete;

    // False when root's rights could not be set aside: a read-only file is then not read-only
    // for the test.
    bool holds() const { return m_holds; }

  private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_holds = false;
    bool m_dropped = false;
};

} // namespace sorel::testing
