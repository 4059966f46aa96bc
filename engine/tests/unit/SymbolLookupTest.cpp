// The scope tree's look-ups and the result lines built on them, on trees
// made by hand.

#include <gtest/gtest.h>

#include "engine/Utilities.h"
#include "engine/symbols/SymbolBlock.h"
#include "engine/symbols/SymbolLookup.h"
#include "engine/symbols/SymbolReports.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

using K = TSymbolBlockKind;

// unit "Main" (main.pas) declaring Global and Shadow, with a used unit
// "Other" (other.pas) declaring Shared and Shadow, and a routine "Run"
// declaring Shadow and Local, with a with scope inside.
struct TSampleTree {
    // The unit declares "Run" as an identifier, and its routine is a separate child block of the
    // same name. Routine and With point into the tree that Unit owns.
    TSampleTree() {
        Unit->AddIdentifier("Global", "Integer", 3);
        Unit->AddIdentifier("Shadow", "Integer", 4);
        TSymbolBlock& other = Unit->AddChild(K::Unit, "/src/other.pas", "Other");
        other.AddIdentifier("Shared", "TThing", 7);
        other.AddIdentifier("Shadow", "Word", 8);
        Unit->AddIdentifier("Run", "procedure", 10);
        Routine = &Unit->AddChild(K::Proc, {}, "Run");
        Routine->AddIdentifier("Shadow", "string", 11);
        Routine->AddIdentifier("Local", "Byte", 12);
        With = &Routine->AddChild(K::With, {}, "Thing:TThing");
    }
    // The default member initializer runs before the constructor body, so Unit already exists when
    // the body fills it. The name has no extension, and the tests expect it to be recorded as
    // "main.pas".
    std::unique_ptr<TSymbolBlock> Unit = TSymbolBlock::CreateRoot(K::Unit, "/src/main", "Main");
    TSymbolBlock* Routine;
    TSymbolBlock* With;
    // Collects the file of each unit in which a look-up found its identifier. Its Contains and
    // Remove ignore letter case, as the tests show.
    TReferencedFiles Referenced;
};

}  // namespace

TEST(SymbolLookup, LevelsTellWhereTheReferenceWasMade) {
    TSampleTree tree;
    // Level 1 means the identifier was found only after leaving the block where the look-up
    // started; level 2 means it was found in that block itself. A with scope between the two
    // counts as leaving, and a level only goes up.
    TIdentifier* global = LookupIdentifier(*tree.Routine, "GLOBAL", tree.Referenced);
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->Level, 1) << "found only after leaving the routine";
    EXPECT_EQ(LookupIdentifier(*tree.With, "local", tree.Referenced)->Level, 1)
        << "a with scope is crossed on the way";
    EXPECT_EQ(LookupIdentifier(*tree.Routine, "Local", tree.Referenced)->Level, 2);
    LookupIdentifier(*tree.Unit, "global", tree.Referenced);
    EXPECT_EQ(global->Level, 2) << "referenced in its own scope";
    LookupIdentifier(*tree.Routine, "global", tree.Referenced);
    EXPECT_EQ(global->Level, 2) << "a level never goes down";
    EXPECT_EQ(LookupIdentifier(*tree.Routine, "nowhere", tree.Referenced), nullptr);
    // Both hits lie in Main's file, which is recorded once. The failed look-up adds nothing.
    EXPECT_EQ(tree.Referenced.Count(), 1u);
    EXPECT_TRUE(tree.Referenced.Contains("MAIN.PAS")) << "no extension: \".pas\" is assumed";
}

TEST(SymbolLookup, TheInnermostDeclarationWinsAndWithinABlockTheFirst) {
    TSampleTree tree;
    tree.Routine->AddIdentifier("shadow", "Char", 13);
    const TIdentifier* found = LookupIdentifier(*tree.With, "Shadow", tree.Referenced);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->TypeName, "string");
    EXPECT_EQ(found->Line, 11);
    // Seen from the unit, Main's own Shadow (Integer) comes before the one in the used unit Other
    // (Word).
    const TIdentifier* atUnit = LookupIdentifier(*tree.Unit, "shadow", tree.Referenced);
    EXPECT_EQ(atUnit->TypeName, "Integer") << "the unit's own declaration before the used unit's";
}

TEST(SymbolLookup, ListsOfAnyLengthFindTheFirstOfANameInAnyCase) {
    TIdentifierList list;
    // Each round adds a pair that differs only in letter case, so lists of 2 to 80 entries are
    // tried. Every probe must find the first of its pair, and the next name not yet added must be
    // missing.
    for (int count = 1; count <= 40; ++count) {
        list.Add("Name" + std::to_string(count), "Integer", count);
        list.Add("NAME" + std::to_string(count), "Word", -count);  // a later twin
        for (int probe = 1; probe <= count; ++probe) {
            const TIdentifier* found = list.Find("name" + std::to_string(probe));
            ASSERT_NE(found, nullptr) << count << " pairs, probe " << probe;
            EXPECT_EQ(found->Line, probe) << count << " pairs: the first of the name";
        }
        EXPECT_EQ(list.Find("name" + std::to_string(count + 1)), nullptr) << count << " pairs";
    }
    // Marked before copying, so the checks below show that copies do not take over a level.
    list.Find("name3")->SetLevel(2);
    TIdentifierList copied;  // takes the places of the originals
    TIdentifierList appended;
    appended.Add("Own", "Byte", 0);
    // copied starts empty and appended already holds "Own". Both must find all 80 copies, and
    // appended ends with 1 + 80 = 81 entries.
    copied.AddCopiesOf(list);
    appended.AddCopiesOf(list);
    for (TIdentifierList* copy : {&copied, &appended}) {
        for (int probe = 1; probe <= 40; ++probe) {
            const TIdentifier* found = copy->Find("NAME" + std::to_string(probe));
            ASSERT_NE(found, nullptr) << probe;
            EXPECT_EQ(found->Line, probe);
            EXPECT_EQ(found->Level, 0) << "copies start unreferenced";
        }
    }
    EXPECT_EQ(appended.Find("own")->TypeName, "Byte");
    EXPECT_EQ(appended.Count(), 81u);
    // After Clear nothing is found, and a name added afterwards is found again.
    list.Clear();
    EXPECT_EQ(list.Find("name1"), nullptr);
    list.Add("Again", "Byte", 1);
    EXPECT_EQ(list.Find("AGAIN")->TypeName, "Byte");
}

TEST(SymbolLookup, CopiesKeepTheirOwnLevelsAndTheSourceAsItWasWhenCopied) {
    TIdentifierList source;
    for (int count = 1; count <= 10; ++count)
        source.Add("Member" + std::to_string(count), "Integer", count);
    source.Find("member2")->SetLevel(2);
    TIdentifierList copy;
    copy.AddCopiesOf(source);
    source.Add("Later", "Byte", 11);
    copy.Add("Own", "Word", 12);
    // Only the copy is marked. The source keeps level 0 for Member3, and "Later", added to the
    // source after copying, never reaches the copy.
    copy.Find("MEMBER3")->SetLevel(1);
    EXPECT_EQ(source.Find("member3")->Level, 0) << "marking a copy leaves the original";
    EXPECT_EQ(copy.Find("later"), nullptr) << "added to the source after the copy";
    ASSERT_EQ(copy.Count(), 11u);
    for (std::size_t index = 0; index < 10; ++index) {
        EXPECT_EQ(copy[index].Name, source[index].Name);
        EXPECT_EQ(copy[index].Line, source[index].Line);
        // Index 2 is Member3, the only entry marked in the copy. Member2's level 2 stays with the
        // source.
        EXPECT_EQ(copy[index].Level, index == 2 ? 1 : 0) << index;
    }
    EXPECT_EQ(copy[10].Name, "Own");
    EXPECT_EQ(copy.Find("own"), &copy[10]);
}

TEST(SymbolLookup, UsedUnitsAnswerForTheScopeTheyWereReadInto) {
    TSampleTree tree;
    // Shared lives in the used unit Other, so it is found at level 1 from the routine, and only
    // Other's file is recorded, not Main's.
    const TIdentifier* shared = LookupIdentifier(*tree.Routine, "shared", tree.Referenced);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->Level, 1);
    EXPECT_TRUE(tree.Referenced.Contains("other.pas"));
    EXPECT_FALSE(tree.Referenced.Contains("main.pas"));
}

TEST(SymbolLookup, AReferenceAfterItsFileWasRemovedMarksTheFileAgain) {
    TSampleTree tree;
    LookupIdentifier(*tree.Routine, "shared", tree.Referenced);
    LookupIdentifier(*tree.Routine, "shared", tree.Referenced);
    // Remove matches "OTHER.pas" regardless of case. The next look-up records the file again even
    // though the identifier already has its level, and after Clear one look-up records it once.
    EXPECT_TRUE(tree.Referenced.Remove("OTHER.pas"));
    LookupIdentifier(*tree.Routine, "shared", tree.Referenced);
    EXPECT_TRUE(tree.Referenced.Contains("other.pas"));
    tree.Referenced.Clear();
    LookupIdentifier(*tree.Routine, "shared", tree.Referenced);
    EXPECT_EQ(tree.Referenced.Count(), 1u);
}

TEST(SymbolLookup, DefinitionsListEveryVisibleDeclarationInnermostFirstWithoutMarking) {
    TSampleTree tree;
    const std::vector<TDefinition> found = FindDefinitions(*tree.With, "SHADOW");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].Holder, tree.Routine);
    EXPECT_EQ(found[0].Line, "Shadow : string in line 11");
    EXPECT_EQ(found[1].Line, "Shadow : Integer in line 4");
    EXPECT_EQ(found[2].Line, "Shadow : Word in line 8");
    EXPECT_EQ(tree.Routine->Identifiers.Find("shadow")->Level, 0);
    EXPECT_EQ(tree.Referenced.Count(), 0u);
}

TEST(SymbolLookup, TypeBlocksAreFoundInScopesAndUsedUnitsAndLinkedScopesCopyThem) {
    TSampleTree tree;
    // Children[0] is the used unit Other, so TThing is found only by looking inside it, which
    // records other.pas.
    TSymbolBlock& thing = tree.Unit->Children[0]->AddChild(K::Type, {}, "TThing");
    thing.AddIdentifier("Size", "Integer", 20);
    const TSymbolBlock* found = FindTypeBlock(*tree.With, "tthing", tree.Referenced);
    ASSERT_EQ(found, &thing);
    EXPECT_TRUE(tree.Referenced.Contains("other.pas"));
    // Once the with scope is linked to TThing, UnitFileName follows the link to Other's file. The
    // look-up of "size" from the with scope finds a copy held by that scope, at level 2, while the
    // original stays at 0.
    tree.With->LinkTo(thing);
    EXPECT_EQ(tree.With->UnitFileName(), "/src/other.pas") << "through the link";
    const TIdentifier* size = LookupIdentifier(*tree.With, "size", tree.Referenced);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->Level, 2) << "a copy in the with scope itself";
    EXPECT_EQ(thing.Identifiers[0].Level, 0);
}

TEST(SymbolLookup, InsertParentPutsTheNewBlockInTheOldPlace) {
    TSampleTree tree;
    TSymbolBlock& after = tree.Unit->AddChild(K::Proc, {}, "After");
    // The new class block takes the routine's old place at index 1, and the routine becomes its
    // only child, so "After" stays at index 2. Removing the new block leaves two children.
    TSymbolBlock& bound = tree.Routine->InsertParent(K::Class, "class var:TThing");
    ASSERT_EQ(tree.Unit->Children.size(), 3u);
    EXPECT_EQ(tree.Unit->Children[1].get(), &bound);
    EXPECT_EQ(tree.Unit->Children[2].get(), &after);
    EXPECT_EQ(bound.Parent, tree.Unit.get());
    EXPECT_EQ(tree.Routine->Parent, &bound);
    ASSERT_EQ(bound.Children.size(), 1u);
    EXPECT_EQ(bound.Children[0].get(), tree.Routine);
    EXPECT_NE(tree.Unit->RemoveChild(bound), nullptr);
    EXPECT_EQ(tree.Unit->Children.size(), 2u);
}

namespace {

// The type look-up as the scopes say it, walked child by child: the last type
// child of a name in a scope on the way up, else the first used unit (in
// order) that has one.
const TSymbolBlock* TypeByWalk(const TSymbolBlock& scope, const std::string& name) {
    // Lower-cases ASCII letters only. lastType keeps the last matching type child, so a full
    // declaration after a forward one wins.
    const auto lower = [](std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return text;
    };
    const auto lastType = [&](const TSymbolBlock& block) -> const TSymbolBlock* {
        const TSymbolBlock* found = nullptr;
        for (const auto& child : block.Children)
            if (child->Kind == K::Type && lower(child->Name.String()) == lower(name))
                found = child.get();
        return found;
    };
    // At each scope, its own types come first and then each used unit in child order. The first
    // hit on the way up is returned.
    for (const TSymbolBlock* block = &scope; block; block = block->Parent) {
        if (const TSymbolBlock* found = lastType(*block)) return found;
        for (const auto& child : block->Children)
            if (child->Kind == K::Unit)
                if (const TSymbolBlock* found = lastType(*child)) return found;
    }
    return nullptr;
}

}  // namespace

TEST(SymbolLookup, TypeBlocksAreFoundAsTheScopesStandWhileTheTreeChanges) {
    TSampleTree tree;
    TSymbolBlock& other = *tree.Unit->Children[0];
    const std::vector<std::string> names = {"TThing", "tthing", "TList", "TMissing", "TForward",
                                            "TLocal", "TOther", "TC7",   "tc12",     "TC299"};
    // Compares every scope against every name, including names with no type, where both sides must
    // give nullptr.
    const auto check = [&](const char* step) {
        for (const TSymbolBlock* scope : {tree.Unit.get(), tree.Routine, tree.With})
            for (const std::string& name : names)
                EXPECT_EQ(FindTypeBlock(*scope, name, tree.Referenced), TypeByWalk(*scope, name))
                    << step << ": " << name << " from " << scope->Name;
    };
    check("no types");
    // Many types, so that no scope is searched in order by chance.
    for (int c = 0; c < 300; ++c)
        tree.Unit->AddChild(K::Type, {}, "TC" + std::to_string(c));
    other.AddChild(K::Type, {}, "TThing");
    other.AddChild(K::Type, {}, "TOther");
    check("types in the unit and in the used unit");
    // TForward is declared ahead, a routine comes between, and "tforward" is declared in full. The
    // later one is the last of the name, so it must be found.
    tree.Unit->AddChild(K::Type, {}, "TForward");
    tree.Unit->AddChild(K::Proc, {}, "Between");
    TSymbolBlock& full = tree.Unit->AddChild(K::Type, {}, "tforward");
    check("a class declared ahead, then in full");
    EXPECT_EQ(FindTypeBlock(*tree.With, "TFORWARD", tree.Referenced), &full);
    // A TThing of the unit's own now hides Other's. TLocal can only be reached from the routine
    // and the with scope. TList comes from a used unit added after Other.
    tree.Unit->AddChild(K::Type, {}, "TThing");
    tree.Routine->AddChild(K::Type, {}, "TLocal");
    TSymbolBlock& later = tree.Unit->AddChild(K::Unit, "/src/later.pas", "Later");
    later.AddChild(K::Type, {}, "TList");
    check("a type of the unit hides the used unit's; a used unit read later");
    // Children[5] is TC3, since TC0 sits at index 2. Once full is removed, the forward TForward is
    // found again.
    tree.Unit->RemoveChild(*tree.Unit->Children[5]);
    tree.Unit->RemoveChild(full);
    check("children removed");
    // Without Other, TOther is gone, but TThing still comes from the unit's own type.
    tree.Unit->RemoveChild(other);
    check("a used unit removed");
    // The class block now lies between the routine and the unit, and both walks must pass through
    // it.
    tree.Routine->InsertParent(K::Class, "class var:TThing");
    check("a bound class scope put above the routine");
}

// --- Result lines -------------------------------------------------------------------

TEST(SymbolReports, IdentifiersUsedOnlyFromInnerScopesAreReportedInAGroup) {
    // Sender is also used only from the routine, yet the expected lines leave it out, as well as
    // Shared, which lives in Other. The lines already in results are kept, and one empty line
    // comes before the findings. The file is shown with ".pas" added.
    TSampleTree tree;
    tree.Unit->AddIdentifier("Sender", "tOBJECT", 5);
    for (const char* name : {"global", "sender", "run"})
        LookupIdentifier(*tree.Routine, name, tree.Referenced);
    TLineList results{"earlier"};
    ReportScopeIdentifiers(*tree.Unit, results);
    const std::string where = ", unit Main (file /src/main.pas)";
    EXPECT_EQ(results, (std::vector<std::string>{"earlier", "", "\"Global\" used locally only.",
                                                 "  Global : Integer in line 3" + where,
                                                 "\"Run\" used locally only.",
                                                 "  Run : procedure in line 10" + where}));
    TLineList none;
    // None of the routine's identifiers is used only from inner scopes.
    ReportScopeIdentifiers(*tree.Routine, none);
    EXPECT_TRUE(none.empty()) << "a block without findings adds no empty line";
}

TEST(SymbolReports, UnreferencedUnitsSkipExcludedAndMissingEntries) {
    TTempFolder folder;
    WriteTextFile(folder / "parsed.wks", "");
    const auto unit = TSymbolBlock::CreateRoot(K::Unit, folder / "main.pas", "Main");
    const std::string savedExcluded = ExcludeUnits;
    // ExcludeUnits is a shared setting, so it is saved, set to space-separated names, and restored
    // right after the call. "sysutils" matches ".../SysUtils.pas" regardless of case.
    ExcludeUnits = " sysutils classes ";
    TReferencedFiles referenced;
    referenced.Add("USED.PAS");
    // Per the expected lines, the entry in parentheses and the excluded SysUtils report nothing.
    // used.pas matches the referenced file. parsed.pas has a .wks file and is warned as never
    // referenced, while unparsed.pas has none and is asked to be parsed.
    const std::vector<std::pair<std::string, int>> units{{"(missing.pas)", 3},
                                                         {folder / "SysUtils.pas", 3},
                                                         {folder / "used.pas", 4},
                                                         {folder / "parsed.pas", 4},
                                                         {folder / "unparsed.pas", 5}};
    std::vector<std::string> resolvedNames;
    const auto resolve = [&](const std::string& entry) {
        resolvedNames.push_back(entry);
        return entry;
    };
    TLineList results;
    ReportUnreferencedUnits(*unit, units, referenced, resolve, results);
    ExcludeUnits = savedExcluded;
    const std::string file = folder / "main.pas";
    EXPECT_EQ(results,
              (std::vector<std::string>{"",
                                        "Warning: Unit \"" + folder / "parsed.pas" +
                                            "\" is never referenced (in line 4, file " + file + ")",
                                        "Please parse \"" + folder / "unparsed.pas" +
                                            "\" first. (in line 5, file " + file + ")"}));
    EXPECT_EQ(resolvedNames.size(), 2u);
    // The matched "USED.PAS" is taken out of referenced, so the same entry checked again is
    // reported as an empty line and a warning.
    EXPECT_EQ(referenced.Count(), 0u) << "a matched entry is taken out";
    TLineList again;
    ReportUnreferencedUnits(*unit, {{folder / "used.pas", 4}}, referenced, resolve, again);
    EXPECT_EQ(again.size(), 2u) << "a second unit using the file reports it unless it marks it";
}

TEST(SymbolReports, MultipleDefinitionsListEachDeclarationOnce) {
    TSampleTree tree;
    // results already holds Other's line-8 declaration, so only the routine's and Main's
    // declarations follow the empty line and the heading.
    TLineList results{"  Shadow : Word in line 8,  unit  Other (file /src/other.pas)"};
    ReportMultipleDefinitions(*tree.Routine, "Shadow", 11, "main.pas", results);
    EXPECT_EQ(results, (std::vector<std::string>{
                           "  Shadow : Word in line 8,  unit  Other (file /src/other.pas)", "",
                           "main.pas, line 11, identifier \"Shadow\" multiple definitions",
                           "  Shadow : string in line 11,  proc  Run (file /src/main.pas)",
                           "  Shadow : Integer in line 4,  unit  Main (file /src/main.pas)"}));
    TLineList single;
    // Local has a single declaration, so nothing is added, not even an empty line.
    ReportMultipleDefinitions(*tree.Routine, "Local", 12, "main.pas", single);
    EXPECT_TRUE(single.empty());
}
