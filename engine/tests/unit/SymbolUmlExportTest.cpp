// The UML export of a symbol tree, against a chart that records its calls.

#include <gtest/gtest.h>

#include <map>

#include "engine/symbols/SymbolFile.h"
#include "engine/symbols/SymbolUmlExport.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

using K = TSymbolBlockKind;

// Turns each chart call into one line of text in Calls, so a test can compare the whole call
// sequence at once. A "class" line is written only the first time a name is created.
class TRecordingChart : public IUmlChart {
  public:
    TUmlClassId FindOrCreateClass(const std::string& name, const std::string& unitFile) override {
        // A new name gets the number of names seen so far as its id (TShape 0, TPersistent 1). A
        // repeated name returns its existing id and adds no line.
        const auto [found, made] = Ids.emplace(name, static_cast<TUmlClassId>(Ids.size()));
        if (made) Calls.push_back("class " + name + " in " + unitFile);
        // Maps the id back to its name so the other calls can write readable lines.
        Names[found->second] = name;
        return found->second;
    }
    void AddAncestor(TUmlClassId box, TUmlClassId ancestor) override {
        Calls.push_back(Names[box] + " inherits " + Names[ancestor]);
    }
    void AddField(TUmlClassId box, const std::string& field) override {
        Calls.push_back(Names[box] + " field " + field);
    }
    void AddMethod(TUmlClassId box, const std::string& name) override {
        Calls.push_back(Names[box] + " method " + name);
    }
    void AddHasRelation(TUmlClassId box, const std::string& typeName) override {
        Calls.push_back(Names[box] + " has " + typeName);
    }

    std::vector<std::string> Calls;

  private:
    std::map<std::string, TUmlClassId> Ids;
    std::map<TUmlClassId, std::string> Names;
};

}  // namespace

// TEmpty has neither ancestors nor members, so it must not become a class. The routine Helper is
// not a class either, but TLocal, the type nested inside it, is.
TEST(SymbolUmlExport, TypesWithAncestorsOrMembersBecomeClassesInTreeOrder) {
    TTempFolder folder;
    auto unit = TSymbolBlock::CreateRoot(K::Unit, {}, "Shapes");
    TSymbolBlock& shape = unit->AddChild(K::Type, {}, "TShape");
    shape.AddAncestor("TPersistent");
    shape.AddIdentifier("Draw", "procedure", 5);
    shape.AddIdentifier("Area", "Double", 6);
    shape.AddIdentifier("Pen", "TPen", 7);
    shape.AddIdentifier("Name", "STRING", 8);
    // Draw is both a "procedure" identifier and a Proc child. Only one "method Draw" line and no
    // "field Draw" line are expected.
    shape.AddChild(K::Proc, {}, "Draw");
    unit->AddChild(K::Type, {}, "TEmpty");  // neither ancestors nor members
    TSymbolBlock& routine = unit->AddChild(K::Proc, {}, "Helper");
    routine.AddChild(K::Type, {}, "TLocal").AddIdentifier("Next", "PLocal", 12);
    const std::string symbolFile = folder / "shapes.wks";
    ASSERT_TRUE(WriteSymbolFile(*unit, symbolFile));

    TRecordingChart chart;
    ASSERT_TRUE(ExportSymbolFileToUML(symbolFile, chart));
    const std::string pas = folder / "shapes.pas";
    // In the expected lines, each class is placed in the unit's .pas file beside the symbol file.
    // The method comes before the fields, and fields read "name:type". A "has" line follows only
    // the TPen and PLocal fields, not Double or STRING.
    EXPECT_EQ(chart.Calls,
              (std::vector<std::string>{
                  "class TShape in " + pas, "class TPersistent in " + pas,
                  "TShape inherits TPersistent", "TShape method Draw", "TShape field Area:Double",
                  "TShape field Pen:TPen", "TShape has TPen", "TShape field Name:STRING",
                  "class TLocal in " + pas, "TLocal field Next:PLocal", "TLocal has PLocal"}));
}

TEST(SymbolUmlExport, ADamagedFileExportsWhatWasRead) {
    TTempFolder folder;
    TScopedMessageSink messages;
    WriteTextFile(folder / "cut.wks", std::string("\x02\x01\x00T\x00\x00\x01\x00", 8));
    TRecordingChart chart;
    // The export reports failure but still hands on what was read. Since the type that was read
    // has no members, the chart gets no calls, and exactly one message reaches the sink.
    EXPECT_FALSE(ExportSymbolFileToUML(folder / "cut.wks", chart));
    EXPECT_EQ(chart.Calls, std::vector<std::string>{}) << "a type without members is no class";
    EXPECT_EQ(messages.Messages.size(), 1u);
}
