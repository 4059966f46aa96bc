#pragma once
// The guided tours on the demo project. Each page first makes the program
// do a step, then explains it. MakeTour answers the tour of a number:
// 0 call graph and checks, 1 profile, 2 post-mortem, 3 code patterns;
// nullptr for any other number.

#include <memory>

#include "shell/core/Tutor.h"

// Check all units for anomalies, open a damaged code pattern's source, and
// look at the call graph of a routine.
class TTutorCallGraph : public TBaseTutor {
  public:
    explicit TTutorCallGraph(ITutorHost& host) : TBaseTutor(host, "TTutorCallGraph") {}
    int nPages() override;

  protected:
    std::string Content(int page) override;
};

// Instrument a unit, compile, run, and look at the profile.
class TTutorProfile : public TBaseTutor {
  public:
    explicit TTutorProfile(ITutorHost& host) : TBaseTutor(host, "TTutorProfile") {}
    int nPages() override;

  protected:
    std::string Content(int page) override;
};

// Add trace calls, compile, run, and read the call history.
class TTutorPostMortem : public TBaseTutor {
  public:
    explicit TTutorPostMortem(ITutorHost& host) : TBaseTutor(host, "TTutorPostMortem") {}
    int nPages() override;

  protected:
    std::string Content(int page) override;
};

// What code patterns are, and one created and tried in the code-pattern
// editor, which the tour opens beside the program and which goes with it.
class TTutorCodePatterns : public TBaseTutor {
  public:
    explicit TTutorCodePatterns(ITutorHost& host) : TBaseTutor(host, "TTutorCodePatterns") {}
    int nPages() override;

  protected:
    std::string Content(int page) override;

  private:
    // The editor, made on first use.
    ITourPatternWindow& PatternWindow();

    std::unique_ptr<ITourPatternWindow> PatternWindow_;
};

std::unique_ptr<TBaseTutor> MakeTour(int tour, ITutorHost& host);
