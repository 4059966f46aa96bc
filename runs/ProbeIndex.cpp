/*
 * Builds the index that BranchAtLine answers from. The constructor reads the text's probes once
 * and keeps the first entry probe of each line in entries_. It turns the exit probes into a max
 * segment tree whose leaves are branch numbers counted from the lowest exit branch. BranchAtLine
 * binary-searches entries_ for a candidate branch, then FindExit walks down the tree to the
 * highest branch, not above the candidate, whose last exit line reaches the line. A default-made
 * index has no exits, so it answers nothing.
 */
#include "runs/ProbeIndex.h"

#include <algorithm>
#include <limits>

#include "runs/ProbeCalls.h"

TProbeIndex::TProbeIndex(const QString& text) {
    std::vector<std::pair<std::int32_t, int>> exits;  // branch, line
    TProbeCallSink sink;
    sink.probe = [&](const TProbeCall& call) {
        // Only the first of consecutive entry probes on one line is kept; the lower_bound in
        // BranchAtLine needs entries_ in line order.
        if (!call.Entry)
            exits.emplace_back(call.Branch, call.Line);
        else if (entries_.empty() || entries_.back().Line != call.Line)
            entries_.push_back({call.Line, call.Branch});
    };
    // The reader takes bytes, so `bytes` must outlive the call: the string_view points into it.
    const QByteArray bytes = text.toUtf8();
    ReadProbeCalls(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                   sink);
    if (exits.empty()) return;
    // Pairs compare by branch first, so low and high hold the smallest and largest branch.
    // Example: exits of branches 5, 7 and 9 give firstExit_ 5 and exitCount_ 5, and the leaves for
    // 6 and 8 stay -1.
    const auto [low, high] = std::minmax_element(exits.begin(), exits.end());
    firstExit_ = low->first;
    exitCount_ = high->first - low->first + 1;
    // Four times the leaf count is enough nodes for a tree rooted at 1 with children 2n and 2n+1.
    exitTree_.assign(4 * static_cast<std::size_t>(exitCount_), -1);
    // Leaves first, then each inner node holds the larger line of its halves.
    std::vector<int> lastLine(exitCount_, -1);
    // A branch with several exit probes keeps its largest line.
    for (const auto& [branch, line] : exits)
        lastLine[branch - firstExit_] = std::max(lastLine[branch - firstExit_], line);
    auto build = [&](auto& self, int node, int lo, int hi) -> int {
        if (lo == hi) return exitTree_[node] = lastLine[lo];
        const int mid = (lo + hi) / 2;
        return exitTree_[node] =
                   std::max(self(self, 2 * node, lo, mid), self(self, 2 * node + 1, mid + 1, hi));
    };
    build(build, 1, 0, exitCount_ - 1);
}

// A subtree is cut off when it starts past `limit` or when its largest exit line lies before
// `line`. Because the right half is searched first, the first leaf found is the highest index.
int TProbeIndex::FindExit(int node, int low, int high, int limit, int line) const {
    if (low > limit || exitTree_[node] < line) return -1;
    if (low == high) return low;
    const int mid = (low + high) / 2;
    const int right = FindExit(2 * node + 1, mid + 1, high, limit, line);
    return right >= 0 ? right : FindExit(2 * node, low, mid, limit, line);
}

std::optional<std::int32_t> TProbeIndex::BranchAtLine(int line, std::int32_t lastBranch) const {
    std::int64_t candidate = lastBranch;
    const auto next =
        std::lower_bound(entries_.begin(), entries_.end(), line,
                         [](const TEntryProbe& probe, int l) { return probe.Line < l; });
    // The subtraction is done in 64 bits so that it cannot overflow for the smallest int32 branch.
    if (next != entries_.end()) candidate = static_cast<std::int64_t>(next->Branch) - 1;
    // Below firstExit_ no exit branch can fit. A negative candidate is also refused.
    if (exitCount_ == 0 || candidate < std::max(0, firstExit_)) return std::nullopt;
    // The limit is capped at the last leaf, and it is computed in 64 bits because candidate minus
    // firstExit_ can leave int range.
    const std::int64_t limit = std::min<std::int64_t>(candidate - firstExit_, exitCount_ - 1);
    const int found = FindExit(1, 0, exitCount_ - 1, static_cast<int>(limit), line);
    // A negative branch number is not returned.
    if (found < 0 || firstExit_ + found < 0) return std::nullopt;
    return firstExit_ + found;
}
