#pragma once
// The guided tours on the demo project. Each page first makes the program
// do a step, then explains it. MakeTour answers the tour of a number:
// 1 profile, 2 post-mortem; the call-graph and code-pattern tours (0 and 3)
// need windows that are not wired yet, so that they answer nullptr.

#include <memory>

#include "Tutor.h"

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

std::unique_ptr<TBaseTutor> MakeTour(int tour, ITutorHost& host);
