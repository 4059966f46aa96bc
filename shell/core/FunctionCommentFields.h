#pragma once
// The two field lists of the options dialog's "Functions" page: the fields a
// routine's comment block may show ("Available Fields") and the ones it shows,
// in order ("Selected Fields"). "Empty Line" (fco_NewLine) may be selected any
// number of times and so always stays available. The dialog shows the lists
// and the current rows; this class decides every move.

#include <array>
#include <vector>

#include "engine/EngineTypes.h"

using TFunctionCommentOrder = std::array<TFunctionCommentOptions, 31>;

class TFunctionCommentFields {
  public:
    // Fills both lists from `order`: every entry (all 31) that names a field
    // is selected, in order; the other fields, and always "Empty Line", are
    // available in field order.
    explicit TFunctionCommentFields(const TFunctionCommentOrder& order);

    const std::vector<TFunctionCommentOptions>& Available() const { return Available_; }
    const std::vector<TFunctionCommentOptions>& Selected() const { return Selected_; }

    // ">": the available field at `row` goes to the end of the selection
    // ("Empty Line" stays available as well).
    void Select(int row);
    // "<": the selected field at `row` goes back ("Empty Line" is just removed).
    void Deselect(int row);
    // ">>" and "<<".
    void SelectAll();
    void DeselectAll();
    // Up and down swap the selected field at `row` with its neighbour; the
    // answer is the field's new row.
    int MoveUp(int row);
    int MoveDown(int row);

    // The selection as an order: at most 31 fields, the rest fco_Nothing.
    TFunctionCommentOrder Order() const;

  private:
    void MakeAvailable(TFunctionCommentOptions field);

    std::vector<TFunctionCommentOptions> Available_;
    std::vector<TFunctionCommentOptions> Selected_;
};
