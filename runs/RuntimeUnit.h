#pragma once
// The runtime unit "_Instr_.pas" that an instrumented program is compiled
// with: its probes count branch entries and times per thread and write the
// numbered result file when the program ends. Generated from a template kept
// as a resource; only the highest branch number and the timer resolution vary.

#include <cstdint>
#include <string>

inline constexpr char kRuntimeUnitFile[] = "_Instr_.pas";

// The timer resolution in milliseconds that the setting `ProfilerRes` (0 to 4,
// "Finest" to "Unprecise (but fast)") selects: 1, 10, 50, 100 or 250. A value
// outside the range gives the finest.
int TimerResolution(int profilerRes);

// The unit's text: the template with "%d" of the line holding "max_hit =" set
// to `maxHit` (-1 for a project without instrumented units) and "%d" of the
// line holding "timeSetEvent" set to the resolution; every line ends with
// CR LF and the text ends with the line "end.". Unless the unit is the first
// of the program (`first`), its uses clause leaves out the thread manager,
// which can start only before any unit that sets up locks.
std::string RuntimeUnitText(std::int32_t maxHit, int profilerRes, bool first = true);

// Writes the unit as "_Instr_.pas" into `folder` (whole or not at all).
// Throws std::runtime_error naming the file when it cannot be written.
void WriteRuntimeUnit(const std::string& folder, std::int32_t maxHit, int profilerRes,
                      bool first = true);
