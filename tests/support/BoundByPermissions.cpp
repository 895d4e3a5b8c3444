/*
 * Takes away from the calling thread the three powers that let root read and write past file
 * permissions, and gives them back when the object goes. The constructor acts only when the
 * effective user is root; the destructor gives back only what it took.
 */
#include "tests/support/BoundByPermissions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing_support {

namespace {

// The powers by which root writes and reads past file permissions.
constexpr unsigned overridingPowers[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

bool setEffective(bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    for (unsigned power : overridingPowers) {
        // Version 3 keeps each set as two 32-bit words: the power divided by 32 picks the word,
        // the remainder the bit.
        const unsigned bit = 1u << (power % 32);
        if (on)
            data[power / 32].effective |= data[power / 32].permitted & bit;
        else
            data[power / 32].effective &= ~bit;
    }
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

BoundByPermissions::BoundByPermissions()
{
    if (geteuid() == 0) dropped_ = setEffective(false);
}

BoundByPermissions::~BoundByPermissions()
{
    if (dropped_) setEffective(true);
}

} // namespace testing_support
