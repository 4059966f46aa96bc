/*
 * Gathers the operating-system values of the report as display strings. Gather reads /proc/meminfo
 * through ReadMeminfo and asks Qt for the CPU, kernel, product name, temp folder and host. It uses
 * statvfs for the root's free space and getlogin for the user. If the meminfo file, statvfs or
 * getlogin fails, its fields stay empty strings. Lines returns every field with its report name in
 * a fixed order.
 */
#include "database/mail/SysInfo.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <cmath>
#include <sstream>

#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// A number followed by its unit.
std::string WithUnit(std::uint64_t number, const char* unit) {
    std::string text = std::to_string(number);
    text.append(" ").append(unit);
    return text;
}

std::string Kb(std::uint64_t kb) {
    return WithUnit(kb, "KB");
}

// `part` of `total` in percent, rounded half to even; 0 for a total of 0.
std::string Percent(std::uint64_t part, std::uint64_t total) {
    if (total == 0) return "0 %";
    // Example: 5 of 8 is 62.5, which nearbyint in the default rounding mode turns into 62.
    const double share = std::nearbyint(100.0 * static_cast<double>(part) / total);
    return WithUnit(static_cast<std::uint64_t>(share), "%");
}

}  // namespace

void TSysInfo::ReadMeminfo(const std::string& text) {
    std::uint64_t memTotal = 0, memAvailable = 0, swapTotal = 0, swapFree = 0;
    std::istringstream lines(text);
    std::string name;
    std::uint64_t value = 0;
    // Each line is read as a name and a number, and ignore skips the rest, such as "kB". A line
    // whose number cannot be read stops the loop, and values not yet seen stay 0.
    while (lines >> name >> value) {
        if (name == "MemTotal:") memTotal = value;
        if (name == "MemAvailable:") memAvailable = value;
        if (name == "SwapTotal:") swapTotal = value;
        if (name == "SwapFree:") swapFree = value;
        lines.ignore(1 << 20, '\n');
    }
    MemTotal = Kb(memTotal);
    MemAvailable = Kb(memAvailable);
    // MemUsage is the available share, not the used one: 1024 of 2048 gives "50 %".
    MemUsage = Percent(memAvailable, memTotal);
    SwapFileSetting = Kb(swapTotal);
    // Used swap is total minus free, floored at 0 when free exceeds total: 2097148 - 1572861 =
    // 524287.
    SwapFileSize = Kb(swapTotal >= swapFree ? swapTotal - swapFree : 0);
    SwapFileUsage =
        swapTotal == 0 ? "0 %" : Percent(swapTotal - std::min(swapFree, swapTotal), swapTotal);
}

TSysInfo TSysInfo::Gather() {
    TSysInfo info;
    QFile meminfo("/proc/meminfo");
    if (meminfo.open(QIODevice::ReadOnly)) info.ReadMeminfo(meminfo.readAll().toStdString());
    info.CPUType = QSysInfo::currentCpuArchitecture().toStdString();
    info.WinType = QSysInfo::kernelType().toStdString();
    info.WinVersion = QSysInfo::kernelVersion().toStdString();
    info.WinBuild = QSysInfo::prettyProductName().toStdString();
    struct statvfs root {};
    if (statvfs("/", &root) == 0)
        info.DriveC =
            WithUnit(static_cast<std::uint64_t>(root.f_bavail) * root.f_frsize / 1048576, "MB");
    // The system folder of this platform is the root.
    info.WinPath = std::string(1, '/');
    info.WinTempPath = QDir::tempPath().toStdString();
    info.NetComputerName = QSysInfo::machineHostName().toStdString();
    if (const char* login = getlogin()) info.NetUserName = login;
    return info;
}

std::vector<std::pair<std::string, std::string>> TSysInfo::Lines() const {
    return {{"RegOrganisation", RegOrganisation},
            {"RegOwner", RegOwner},
            {"CPUType", CPUType},
            {"WinType", WinType},
            {"WinVersion", WinVersion},
            {"WinBuild", WinBuild},
            {"MemAvailable", MemAvailable},
            {"MemTotal", MemTotal},
            {"MemUsage", MemUsage},
            {"DriveC", DriveC},
            {"WinPath", WinPath},
            {"WinTempPath", WinTempPath},
            {"NetComputerName", NetComputerName},
            {"NetUserName", NetUserName},
            {"SwapFileSetting", SwapFileSetting},
            {"SwapFileSize", SwapFileSize},
            {"SwapFileUsage", SwapFileUsage}};
}
