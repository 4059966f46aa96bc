#pragma once
// The profile figures of one branch, as the profile window's lookup answers
// them: hits and milliseconds summed over every thread of every result file
// of the last import. The default knows no branch; the profile window's own
// lookup is attached when it exists.

class IBranchInfo {
  public:
    virtual ~IBranchInfo() = default;
    // True with the figures when the branch has an entry; false with zeros otherwise.
    virtual bool InfoAboutBranch(int /*branch*/, long long& hits, long long& milliseconds) const {
        hits = 0;
        milliseconds = 0;
        return false;
    }
};
