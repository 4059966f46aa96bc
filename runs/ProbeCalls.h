#pragma once
// The probe calls of an instrumented text, read as Pascal tokens: the
// identifier `__i_` (an entry) or `__e_` (an exit) in any letter case,
// followed by "(", a decimal branch number and ")", with any blanks, line
// breaks and comments between them. So a probe is found again however a
// formatter spaced or cased it ("__i_ (3);", "__I_(3);", "__i_( 3 )"), while
// a probe's text inside a comment or a string is none. The text may use
// CR LF, LF or CR; lines count from 0.

#include <cstdint>
#include <functional>
#include <string_view>

struct TProbeCall {
    bool Entry = false;  // `__i_`; else `__e_`
    std::int32_t Branch = 0;
    int Line = 0;  // the line of the probe's name
};

// What a text holds besides its probes: `runtimeUnit` is called with the
// line of each identifier `_Instr_` (in any letter case), the runtime unit's
// entry in a uses clause.
struct TProbeCallSink {
    std::function<void(const TProbeCall&)> probe;
    std::function<void(int line)> runtimeUnit;
};

void ReadProbeCalls(std::string_view text, const TProbeCallSink& sink);
