#pragma once
// What the project manager's call-graph make and build need of the call-graph
// data: the date each unit was last parsed for the graph, and dropping a
// unit's entries before it is parsed again. The call-graph data implements it;
// tests fake it.

#include <cstdint>
#include <string>

class ICallGraphUnits {
  public:
    virtual ~ICallGraphUnits() = default;
    // Drops every call recorded for `file`, under its own name or its output's.
    virtual void ResetInformationForFile(const std::string& file) = 0;
    // Remembers that `file` was parsed for the graph when it had `date`.
    virtual void SetMakeDate(const std::string& file, std::int32_t date) = 0;
    // The date stored for `file` (keyed by its name without folder), 0 when unknown.
    virtual std::int32_t GetMakeDate(const std::string& file) const = 0;
};
