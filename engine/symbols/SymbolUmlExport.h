#pragma once
// Turns the type blocks of a symbol tree into the classes of a UML class
// chart: one class per type that has ancestors or members, its ancestor, its
// methods, its fields and a "has" relation for each field of a type that is
// not a plain built-in one.
//
// The chart is reached through IUmlChart, so that the chart model (which
// lives outside the engine) decides how classes are kept.

#include <string>

#include "engine/symbols/SymbolBlock.h"

// A class box as the chart numbers it.
using TUmlClassId = int;

class IUmlChart {
  public:
    virtual ~IUmlChart() = default;
    // The box named `name` (of the unit `unitFile`), made when missing.
    virtual TUmlClassId FindOrCreateClass(const std::string& name, const std::string& unitFile) = 0;
    virtual void AddAncestor(TUmlClassId box, TUmlClassId ancestor) = 0;
    // `field` is the name, ":" and the type.
    virtual void AddField(TUmlClassId box, const std::string& field) = 0;
    virtual void AddMethod(TUmlClassId box, const std::string& name) = 0;
    // `box` holds a field of type `typeName`.
    virtual void AddHasRelation(TUmlClassId box, const std::string& typeName) = 0;
};

// Adds the classes of `block` and of its subtree, in tree order.
void ExportToUML(const TSymbolBlock& block, IUmlChart& chart);

// Reads the symbol file into a tree of its own and exports it; false (with a
// message shown) when the file cannot be read whole. What was read is
// exported all the same.
bool ExportSymbolFileToUML(const std::string& symbolFile, IUmlChart& chart);
