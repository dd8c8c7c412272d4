#pragma once

// Lets file modes bind a test that runs as root, as they bind any other user:
// while an OwnerFileModes lives, this thread gives up the rights to pass over
// file and folder modes and to change modes of files it does not own (its
// effective capabilities; the permitted ones stay, and are taken back at the
// end). For another user it changes nothing: the modes bind already.
#include <QString>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace qv::test {

class OwnerFileModes {
public:
    OwnerFileModes() {
        if (::geteuid() != 0 || !read(m_saved)) {
            return;
        }
        __user_cap_data_struct dropped[2] = {m_saved[0], m_saved[1]};
        constexpr std::uint32_t kPassOver =
            (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
        dropped[0].effective &= ~kPassOver;
        m_active = write(dropped);
    }
    ~OwnerFileModes() {
        if (m_active) {
            write(m_saved);
        }
    }
    OwnerFileModes(const OwnerFileModes &) = delete;
    OwnerFileModes &operator=(const OwnerFileModes &) = delete;

    // Whether the thread runs as root with the rights given up.
    bool active() const { return m_active; }

    // A user id that owns nothing here, for files "of another user".
    static constexpr uid_t kOtherUser = 65534;

private:
    static bool read(__user_cap_data_struct (&data)[2]) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capget, &header, data) == 0;
    }
    static bool write(__user_cap_data_struct (&data)[2]) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

}  // namespace qv::test
