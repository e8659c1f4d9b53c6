#include "support/cpu_path_test.h"

#include <algorithm>

namespace velkor::test {

std::string cpuPathTestName(const testing::TestParamInfo<CpuPath> &info)
{
    std::string name = cpuPathName(info.param);
    // Test names take letters, digits and underscores only.
    name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
    return name;
}

} // namespace velkor::test
