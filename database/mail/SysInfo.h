#pragma once
// The operating-system values of the bug report, gathered once: memory and
// swap from "/proc/meminfo", the kernel, the free space of the root file
// system (counted in 64 bits), the folders, the host and the login; owner and
// organisation are "unknown". Shares of a total of 0 are "0 %".

#include <string>
#include <utility>
#include <vector>

struct TSysInfo {
    std::string RegOrganisation = "unknown";
    std::string RegOwner = "unknown";
    std::string CPUType, WinType, WinVersion, WinBuild;
    std::string MemAvailable, MemTotal, MemUsage, DriveC, WinPath, WinTempPath;
    std::string NetComputerName, NetUserName;
    std::string SwapFileSetting, SwapFileSize, SwapFileUsage;

    // The values of this machine.
    static TSysInfo Gather();
    // Fills the memory and swap values from the text of "/proc/meminfo".
    void ReadMeminfo(const std::string& text);
    // The "OS" lines of the report, in their order: name and value.
    std::vector<std::pair<std::string, std::string>> Lines() const;
};
