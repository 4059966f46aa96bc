#pragma once
// The sending end of the window-message protocol without Qt: "SendMessage" to
// a published window, blocking until the receiver has carried the request out
// and answered. A start that only hands its command line on uses it, so that
// it loads nothing but the C++ runtime.

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/handover/FrameLayout.h"

struct THandOverReply {
    enum class Delivery {
        Answered,      // `value` and `text` hold the receiver's answer
        NoAnswer,      // delivered, but the receiver closed or died without answering
        StillWaiting,  // delivered, and not answered before the deadline
        NotDelivered,  // the window could not be reached or the request not written
    };
    Delivery delivery = Delivery::NotDelivered;
    std::int64_t value = 0;
    std::string text;
    std::string error;  // why, unless Answered
};

// Sends one request that waits for its reply until `deadline`. The request is
// written whole whatever the deadline (one that has passed included): a
// receiver that is busy, or waits for its user, carries it out later all the
// same, without an answer.
THandOverReply SendHandOverRequest(const std::string& socketPath, frame_layout::Kind kind,
                                   std::int64_t wParam, const std::string& payload,
                                   std::chrono::steady_clock::time_point deadline);
