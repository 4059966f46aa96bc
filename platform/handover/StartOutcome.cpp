/*
 * Passes Done, FileMissing, NotFormatted and Failed through; any other value, StartFailed and
 * NoAnswer included, becomes Failed.
 */
#include "platform/handover/StartOutcome.h"

int ExitCodeOfAnswer(std::int64_t value) {
    switch (value) {
        case int(TStartOutcome::Done):
        case int(TStartOutcome::FileMissing):
        case int(TStartOutcome::NotFormatted):
        case int(TStartOutcome::Failed):
            return static_cast<int>(value);
        default:
            return int(TStartOutcome::Failed);
    }
}
