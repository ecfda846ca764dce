/*
 * Checks CompareProjects, which takes an older and a newer project and returns a TComparison. The
 * helpers turn its factor and conclusion entries into one-line strings, so each case is checked by
 * joining lines and comparing text. Most cases build projects with MakeProject and MixedProject.
 * Later tests read the example projects from the resources folder, copy them with CopyProject and
 * edit the copy. NameLikeness and WordDifference, which the comparison relies on, are also tested
 * directly. The random test uses a fixed seed, so every run makes the same edits.
 */
#include "ProjectBuilder.h"
#include "storage/UntComparison.h"
#include "storage/UntIO.h"
#include "storage/UntJson.h"
#include "storage/UntUtils.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Writes each coupling as "Internal/External" and joins them with commas, as in "S1/O1,W1/T1". An
// empty vector gives an empty string, so callers only call it when there is something to list.
QString Pairs(const std::vector<TNamedCoupling>& couplings) {
    QStringList pairs;
    for (const TNamedCoupling& coupling : couplings)
        pairs << coupling.Internal + '/' + coupling.External;
    return pairs.join(',');
}

// "added", "removed", "changed" or "renamed from Old".
template <typename TEntry> QString Word(const TEntry& entry) {
    // Any Change value not named here reads as "changed", so a new kind of difference would print
    // as a change until it gets its own case.
    switch (entry.Change) {
    case TDifference::Added:
        return "added";
    case TDifference::Removed:
        return "removed";
    case TDifference::Renamed:
        // A renamed entry carries the older name in OldName, giving "renamed from Brand".
        return "renamed from " + entry.OldName;
    default:
        return "changed";
    }
}

// "strength Brand changed mark 2>3 comment": a factor's entry as a line.
QStringList FactorLines(const TComparison& comparison) {
    QStringList lines;
    for (const TFactorDifference& f : comparison.Factors) {
        // The line begins with the type word from TypeWord, the newer name and the change word.
        // The mark and comment parts are appended only when they changed, so an entry changed by
        // its mark alone reads "strength S1 changed mark 1>3".
        QString line = QStringLiteral("%1 %2 %3").arg(TypeWord(f.SwotType), f.Name, Word(f));
        // Both optional marks are read only under MarkChanged, which is the case where this part
        // is shown.
        if (f.MarkChanged())
            line += QStringLiteral(" mark %1>%2").arg(*f.OldMark).arg(*f.NewMark);
        if (f.CommentChanged())
            line += QStringLiteral(" comment");
        lines << line;
    }
    return lines;
}

// "Grow changed weight 6>9 +S2/O1 -S1/O1 comment": a conclusion's entry.
QStringList GuidelineLines(const TComparison& comparison) {
    QStringList lines;
    // The parts come in a fixed order: weight, marks, couplings gained, couplings lost, comment.
    // The expected strings in the tests depend on that order.
    for (const TGuidelineDifference& g : comparison.Guidelines) {
        QString line = g.Name + ' ' + Word(g);
        if (g.WeightChanged())
            line += QStringLiteral(" weight %1>%2").arg(*g.OldWeight).arg(*g.NewWeight);
        // Lists every mark change recorded for the conclusion as "factor old>new", for example "
        // S1 2>3".
        for (const TMarkChange& mark : g.MarkChanges)
            line += QStringLiteral(" %1 %2>%3").arg(mark.Factor).arg(mark.Old).arg(mark.New);
        if (!g.CouplingsGained.empty())
            line += " +" + Pairs(g.CouplingsGained);
        if (!g.CouplingsLost.empty())
            line += " -" + Pairs(g.CouplingsLost);
        if (g.CommentChanged())
            line += QStringLiteral(" comment");
        lines << line;
    }
    return lines;
}

// Replaces all comments of the factor at that position in Items with one RTF string. Position 0 is
// the first factor.
void SetComment(TProject& project, std::size_t position, const QString& rtf) {
    project.Items[position]->Comments = QStringList{rtf};
}

} // namespace

// Factors pair by type and name, blanks at the ends aside, namesakes in the
// order of their positions; the entries come by type, then added, removed,
// changed.
TEST(Comparison, FactorsPairByTypeAndNameInOrder) {
    // Example for the first case: the older Brand(2), Shop, Brand(3) and the newer Brand(2),
    // Brand(1) pair first with first and second with second. The first pair is unchanged, the
    // second gives "mark 3>1", and Shop is removed.
    const struct {
        const char* what;
        std::unique_ptr<TProject> older, newer;
        QStringList expected;
    } cases[] = {
        {"namesakes pair in order of position",
         MakeProject(
             {{"Brand", stStrength, 2}, {"Shop", stOpportunity, 1}, {"Brand", stStrength, 3}}),
         MakeProject({{"Brand", stStrength, 2}, {"Brand", stStrength, 1}}),
         {"strength Brand changed mark 3>1", "opportunity Shop removed"}},
        {"the last namesake goes",
         MakeProject({{"Brand", stStrength, 2}, {"Brand", stStrength, 3}}),
         MakeProject({{"Brand", stStrength, 2}}),
         {"strength Brand removed"}},
        {"a renamed factor is one removed and one added",
         MakeProject({{"Brand", stStrength, 2}, {"Staff", stWeakness, 1}}),
         MakeProject({{"Label", stStrength, 2}, {"Staff", stWeakness, 1}}),
         {"strength Label added", "strength Brand removed"}},
        {"blanks at the ends do not count",
         MakeProject({{" Brand  ", stStrength, 2}}),
         MakeProject({{"Brand", stStrength, 2}}),
         {}},
        {"the case counts for the name, not for renaming",
         MakeProject({{"brand", stStrength, 2}}),
         MakeProject({{"Brand", stStrength, 2}}),
         {"strength Brand renamed from brand"}},
        {"the type counts",
         MakeProject({{"Rent", stWeakness, 2}}),
         MakeProject({{"Rent", stThreat, 2}}),
         {"weakness Rent removed", "threat Rent added"}},
        {"by type, then added, removed, changed",
         MakeProject({{"T1", stThreat, 1}, {"S1", stStrength, 1}, {"Brand", stStrength, 1}}),
         MakeProject({{"Oven", stStrength, 1},
                      {"T1", stThreat, 2},
                      {"S1", stStrength, 3},
                      {"O1", stOpportunity, 2}}),
         {"strength Oven added", "strength Brand removed", "strength S1 changed mark 1>3",
          "opportunity O1 added", "threat T1 changed mark 1>2"}},
    };
    // These projects have no conclusions, so any conclusion entry would be a stray result.
    for (const auto& c : cases) {
        const TComparison comparison = CompareProjects(*c.older, *c.newer);
        EXPECT_EQ(FactorLines(comparison).join('\n'), c.expected.join('\n')) << c.what;
        EXPECT_TRUE(comparison.Guidelines.empty()) << c.what;
    }
}

// Of the entries left unpaired by name, an older and a newer one are the same
// one renamed when their comments say the same, or when their names are alike
// enough; the best pairs first, ties by position. A rename may come with any
// other change, and couplings are compared through it.
TEST(Comparison, RenamesPairWhatCommentsAndNamesTell) {
    // Takes the project by value, sets plain-text comments on the listed positions and returns it,
    // so it can wrap a MakeProject call inside the case table.
    const auto commented = [](std::unique_ptr<TProject> project,
                              const std::vector<std::pair<std::size_t, const char*>>& comments) {
        for (const auto& [position, text] : comments)
            project->Items[position]->Comments = PlainTextToLines(text);
        return project;
    };
    // Each case lists the factor lines and conclusion lines it expects, kept apart so that an
    // entry on the wrong side fails.
    const struct {
        const char* what;
        std::unique_ptr<TProject> older, newer;
        QStringList factors;
        QStringList conclusions;
    } cases[] = {
        {"a similar name",
         MakeProject({{"Loyal customer", stStrength, 2}}),
         MakeProject({{"Loyal customers", stStrength, 2}}),
         {"strength Loyal customers renamed from Loyal customer"},
         {}},
        {"the same comment under another name",
         commented(MakeProject({{"Brand", stStrength, 2}}), {{0, "Known since 1920"}}),
         commented(MakeProject({{"Label", stStrength, 2}}), {{0, "Known since 1920"}}),
         {"strength Label renamed from Brand"},
         {}},
        {"names too far apart stay removed and added",
         MakeProject({{"Brand", stStrength, 2}}),
         MakeProject({{"Label", stStrength, 2}}),
         {"strength Label added", "strength Brand removed"},
         {}},
        {"half the letters alike is enough",
         MakeProject({{"Rent", stWeakness, 2}}),
         MakeProject({{"Rent due", stWeakness, 2}}),
         {"weakness Rent due renamed from Rent"},
         {}},
        {"a tie goes to the first older one",
         MakeProject({{"Shop A", stOpportunity, 2}, {"Shop B", stOpportunity, 2}}),
         MakeProject({{"Shop C", stOpportunity, 2}}),
         {"opportunity Shop B removed", "opportunity Shop C renamed from Shop A"},
         {}},
        {"the same comment wins over a similar name",
         commented(MakeProject({{"Rents", stThreat, 1}, {"Rent", stThreat, 1}}), {{1, "High"}}),
         commented(MakeProject({{"Rent costs", stThreat, 1}}), {{0, "High"}}),
         {"threat Rents removed", "threat Rent costs renamed from Rent"},
         {}},
        {"renamed and re-marked and re-worded at once",
         commented(MakeProject({{"Loyal customer", stStrength, 2}}), {{0, "Many"}}),
         commented(MakeProject({{"Loyal customers", stStrength, 3}}), {{0, "Most"}}),
         {"strength Loyal customers renamed from Loyal customer mark 2>3 comment"},
         {}},
        {"a coupling through a renamed factor is the same coupling",
         MakeProject({{"S1", stStrength, 2}, {"Export", stOpportunity, 3}}, {{"Grow", {{0, 1}}}}),
         MakeProject({{"S1", stStrength, 2}, {"Exports", stOpportunity, 3}}, {{"Grow", {{0, 1}}}}),
         {"opportunity Exports renamed from Export"},
         {}},
        {"conclusions are renamed by the same rule, and re-linked",
         MixedProject({{"Sell online", {{0, 1}}}}),
         MixedProject({{"Sell online now", {{0, 1}, {2, 3}}}}),
         {},
         {"Sell online now renamed from Sell online weight 6>9 +W1/T1"}},
        {"added and removed conclusions list their couplings",
         MixedProject({{"Keep", {{2, 3}}}}),
         MixedProject({{"New", {{0, 1}, {4, 5}}}}),
         {},
         {"New added +S1/O1,S2/O2", "Keep removed -W1/T1"}},
    };
    // Example for "a tie goes to the first older one": "Shop A" and "Shop B" are each one edit
    // from "Shop C" over six letters. Both are equally alike, so the older one at position 0 wins
    // and "Shop B" stays removed.
    for (const auto& c : cases) {
        const TComparison comparison = CompareProjects(*c.older, *c.newer);
        // Converting to std::string lets gtest print both texts when they differ.
        EXPECT_EQ(FactorLines(comparison).join('\n').toStdString(),
                  c.factors.join('\n').toStdString())
            << c.what;
        EXPECT_EQ(GuidelineLines(comparison).join('\n').toStdString(),
                  c.conclusions.join('\n').toStdString())
            << c.what;
    }
}

// The title, the project's comment as text and each heading whose text
// changed are told, and counted nowhere else.
TEST(Comparison, TheProjectsTitleCommentAndHeadingsAreCompared) {
    // The two projects start the same, so only the edits below can show up.
    auto older = MixedProject();
    auto newer = MixedProject();
    older->Title = "Bakery";
    newer->Title = "Bakery 2026";
    older->Comments = PlainTextToLines("First\nSecond");
    newer->Comments = PlainTextToLines("First\nThird");
    newer->Labels.SetValue(hdStrengths, "Assets");
    newer->Labels.SetValue(hdConclusions, "Strategies");
    const TComparison comparison = CompareProjects(*older, *newer);
    EXPECT_TRUE(comparison.TitleChanged());
    ASSERT_TRUE(comparison.ProjectComment);
    // The project's comment is compared as plain text, with its lines joined by newlines.
    EXPECT_EQ(*comparison.ProjectComment, (TCommentChange{"First\nSecond", "First\nThird"}));
    // Each heading change holds the heading number, the older text (the default here, since the
    // older labels were never set) and the newer text.
    EXPECT_EQ(comparison.HeadingChanges,
              (std::vector<THeadingChange>{
                  {hdStrengths, TLabels::DefaultValue(hdStrengths), "Assets"},
                  {hdConclusions, TLabels::DefaultValue(hdConclusions), "Strategies"}}));
    EXPECT_TRUE(comparison.Factors.empty());
    EXPECT_FALSE(comparison.NoDifference());
    // A default TChangeCounts shows that the title, comment and headings add nothing to the factor
    // counts.
    EXPECT_EQ(comparison.FactorCounts(), TChangeCounts{});

    // Putting back the comment, labels and title must leave no difference at all.
    newer->Comments = PlainTextToLines("First\nSecond");
    newer->Labels = older->Labels;
    newer->Title = older->Title;
    EXPECT_TRUE(CompareProjects(*older, *newer).NoDifference());
}

// How alike two names are: edits over the longer length, case folded and
// blanks at the ends aside.
TEST(Comparison, NameLikenessIsOneLessEditsOverLength) {
    // Likeness is one minus edits over the longer length. "Rent" to "Rents" is 1 edit over 5,
    // giving 0.8. "Rent" to "Rent due" is 4 over 8, giving 0.5. "kitten" to "sitting" is 3 over 7.
    // "Brand" to "Label" is expected to need 5 edits over 5, giving 0.
    const struct {
        const char* older;
        const char* newer;
        double likeness;
    } cases[] = {
        {"Rent", "Rent", 1},
        {" Rent ", "rENT", 1},
        {"Rent", "Rents", 0.8},
        {"Rent", "Rent due", 0.5},
        {"kitten", "sitting", 1 - 3.0 / 7},
        {"Brand", "Label", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NameLikeness(c.older, c.newer), c.likeness) << c.older << " " << c.newer;
    // The third argument is a floor. Below it the result may be cut short, so the test only asks
    // that the result stays under the floor.
    EXPECT_LT(NameLikeness("Brand", "Label", 0.5), 0.5) << "cut short below the floor";
    // A 1-letter name against a 13-letter one needs at least 12 edits, which is far under half.
    EXPECT_LT(NameLikeness("A", "A longer name", 0.5), 0.5);
}

// A changed comment is told word by word: what was removed comes before what
// replaced it, and blanks and punctuation are words.
TEST(Comparison, WordDifferenceKeepsRemovesAndAdds) {
    // Shows the pieces as text: kept text bare, removed text as [-…-] and added text as {+…+}. One
    // string then shows the whole difference.
    const auto shown = [](const std::vector<TWordPiece>& pieces) {
        QString text;
        for (const TWordPiece& piece : pieces)
            text += piece.Change == TWordChange::Kept      ? piece.Text
                    : piece.Change == TWordChange::Removed ? "[-" + piece.Text + "-]"
                                                           : "{+" + piece.Text + "+}";
        return text.toStdString();
    };
    // Example: "About 400 customers" against "About 450 regular customers" gives "400" removed and
    // then "450 regular" added. The blank inside the added run is itself a word.
    const struct {
        const char* older;
        const char* newer;
        const char* shown;
    } cases[] = {
        {"Loyal customers come daily.", "Loyal customers come weekly.",
         "Loyal customers come [-daily-]{+weekly+}."},
        {"About 400 customers", "About 450 regular customers",
         "About [-400-]{+450 regular+} customers"},
        {"", "New text", "{+New text+}"},
        {"Old text", "", "[-Old text-]"},
        {"Same\nlines", "Same\nlines", "Same\nlines"},
        {"Café au lait", "Café noir", "Café [-au lait-]{+noir+}"},
        {"The second oven stands idle.", "A new wording.",
         "[-The second oven stands idle-]{+A new wording+}."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(WordDifference(c.older, c.newer)), c.shown) << c.older;

    // About 6000 words, counting the blanks between them.
    const QString longer = QString("word ").repeated(3000);
    const auto replaced = WordDifference(longer, longer + "more");
    // Past some size the comparison stops working word by word. It then gives two pieces, the
    // whole older text removed and the whole newer text added, and the test checks the first.
    ASSERT_EQ(replaced.size(), 2u) << "too long to compare word by word";
    EXPECT_EQ(replaced[0], (TWordPiece{TWordChange::Removed, longer}));
}

// Formatting alone is no change; any change of the text is one, a change of
// the paragraphs included.
TEST(Comparison, CommentsCompareAsPlainText) {
    // The first three cases differ only in RTF formatting, two spellings of the same character, or
    // an empty paragraph against no text, so none is a change. The last two change words or
    // paragraphs.
    const struct {
        const char* older;
        const char* newer;
        bool changed;
    } cases[] = {
        {"Loyal customers",
         R"({\rtf1\ansi {\fonttbl{\f0 Arial;}}\b Loyal\b0  \i customers\i0\par })", false},
        {R"({\rtf1 Caf\'e9\par })", R"({\rtf1 Caf\u233?\par })", false},
        {"", R"({\rtf1 \b \b0\par })", false},
        {"Loyal customers", "Loyal customer", true},
        {R"({\rtf1 Loyal\par customers\par })", R"({\rtf1 Loyal customers\par })", true},
    };
    // The same comments go on factor 0 and on conclusion 0, so both kinds of entry must agree on
    // what counts as a change.
    for (const auto& c : cases) {
        auto older = MixedProject({{"Grow", {{0, 1}}}});
        auto newer = MixedProject({{"Grow", {{0, 1}}}});
        SetComment(*older, 0, c.older);
        SetComment(*newer, 0, c.newer);
        older->Guidelines[0]->Comments = QStringList{c.older};
        newer->Guidelines[0]->Comments = QStringList{c.newer};
        const TComparison comparison = CompareProjects(*older, *newer);
        EXPECT_EQ(FactorLines(comparison),
                  c.changed ? QStringList{"strength S1 changed comment"} : QStringList())
            << c.newer;
        EXPECT_EQ(GuidelineLines(comparison),
                  c.changed ? QStringList{"Grow changed comment"} : QStringList())
            << c.newer;
    }
}

// Positions of MixedProject: S1 0 (mark 2), O1 1 (3), W1 2 (3), T1 3 (1),
// S2 4 (3), O2 5 (2).
TEST(Comparison, ConclusionsCompareWeightsAndCouplingsByName) {
    // A weight is the sum, over couplings, of the product of the two factors' marks. In the first
    // case the older weight is 2·3 + 2·3 + 3·1 = 15 and the newer is 3·3 + 2·3 = 15, so no weight
    // change is shown. One of the two S1/O1 couplings is matched and the other is lost.
    const struct {
        const char* what;
        std::unique_ptr<TProject> older, newer;
        QStringList expected;
    } cases[] = {
        {"couplings gained and lost, duplicates counted",
         MixedProject({{"Grow", {{0, 1}, {0, 1}, {2, 3}}}}),
         MixedProject({{"Grow", {{4, 1}, {0, 1}}}}),
         {"Grow changed +S2/O1 -S1/O1,W1/T1"}},
        {"the same couplings in another order are no change",
         MixedProject({{"Grow", {{0, 1}, {2, 3}}}}),
         MixedProject({{"Grow", {{2, 3}, {0, 1}}}}),
         {}},
        {"a factor's mark changes the weight alone",
         MixedProject({{"Grow", {{0, 1}}}}),
         MakeProject({{"S1", stStrength, 3}, {"O1", stOpportunity, 3}}, {{"Grow", {{0, 1}}}}),
         {"Grow changed weight 6>9 S1 2>3"}},
        {"the marks that moved a weight are those under couplings held throughout",
         MixedProject({{"Grow", {{0, 1}, {2, 3}}}}),
         MakeProject({{"S1", stStrength, 1},
                      {"O1", stOpportunity, 1},
                      {"W1", stWeakness, 3},
                      {"T1", stThreat, 3},
                      {"S2", stStrength, 1},
                      {"O2", stOpportunity, 1}},
                     {{"Grow", {{0, 1}, {4, 1}}}}),
         {"Grow changed weight 9>2 S1 2>1 O1 3>1 +S2/O1 -W1/T1"}},
        {"couplings are named, not numbered",
         MixedProject({{"Grow", {{0, 1}}}}),
         MakeProject({{"O1", stOpportunity, 3}, {"S1", stStrength, 2}}, {{"Grow", {{1, 0}}}}),
         {}},
        {"a renamed factor changes the couplings that name it",
         MakeProject({{"S1", stStrength, 2}, {"O1", stOpportunity, 3}}, {{"Grow", {{0, 1}}}}),
         MakeProject({{"S1", stStrength, 2}, {"Market", stOpportunity, 3}}, {{"Grow", {{0, 1}}}}),
         {"Grow changed +S1/Market -S1/O1"}},
        {"namesakes pair in order; added, removed, then changed",
         MixedProject({{"Grow", {{0, 1}}}, {"Keep", {}}, {"Grow", {{2, 3}}}}),
         MixedProject({{"New", {{4, 5}}}, {"Grow", {{0, 1}}}, {"Grow", {}}}),
         {"New added +S2/O2", "Keep removed", "Grow changed weight 3>0 -W1/T1"}},
    };
    // Example for the fourth case: the weight goes from 6 + 3 = 9 to 1 + 1 = 2. Only S1 and O1 are
    // listed, because they sit under S1/O1, the only coupling held on both sides. W1/T1 is lost
    // and S2/O1 is only gained.
    for (const auto& c : cases)
        EXPECT_EQ(GuidelineLines(CompareProjects(*c.older, *c.newer)).join('\n'),
                  c.expected.join('\n'))
            << c.what;

    // An added conclusion has no older weight. Its newer weight is S2·O2 = 3·2 = 6, and its
    // position is its index in the newer project.
    const TComparison added = CompareProjects(*MixedProject(), *MixedProject({{"New", {{4, 5}}}}));
    ASSERT_EQ(added.Guidelines.size(), 1u);
    EXPECT_EQ(added.Guidelines[0].NewWeight, 6);
    EXPECT_EQ(added.Guidelines[0].NewPosition, 0u);
    EXPECT_EQ(added.Guidelines[0].OldWeight, std::nullopt);
}

// Each side carries its own title and the weights of its strategy quadrants.
TEST(Comparison, VersionsCarryTheirTitlesAndQuadrantWeights) {
    auto older = MixedProject({{"Grow", {{0, 1}}}});
    auto newer = MixedProject({{"Grow", {{0, 1}, {2, 3}}}, {"Fix", {{2, 1}}}});
    older->Title = "2025";
    newer->Title = "2026";
    newer->Labels.SetValue(hdStrengths, "Assets");
    // The newer quadrants hold 6 from S1/O1 in the first, 9 from the W1/O1 coupling of "Fix" in
    // the second, and 3 from W1/T1 in the fourth. So each coupling's weight goes to a quadrant on
    // its own, even within one conclusion.
    const TComparison comparison = CompareProjects(*older, *newer);
    EXPECT_EQ(comparison.Old.Title, "2025");
    EXPECT_EQ(comparison.New.Title, "2026");
    EXPECT_EQ(comparison.Old.QuadrantWeights, (std::array<std::int64_t, 4>{6, 0, 0, 0}));
    EXPECT_EQ(comparison.New.QuadrantWeights, (std::array<std::int64_t, 4>{6, 9, 0, 3}));
    // The headings are taken from the newer project.
    EXPECT_EQ(comparison.Headings.Value(hdStrengths), "Assets");
}

// Every factor and conclusion of an example renamed a little: each is listed
// as renamed and nothing else, the couplings through the renames staying the
// same couplings.
TEST(Comparison, AnExampleRenamedThroughoutIsRenamedAndNothingElse) {
    // Appending " 2" to each trimmed name keeps every name close to its old one. The comparison
    // should then pair them all as renames.
    for (const char* example : {"Family bakery - online sales.swot", "Town library - renewal.swot",
                                "fr/Boulangerie familiale - vente en ligne.swot"}) {
        const auto older =
            ReadProject(QStringLiteral(MEROVAN_RESOURCES_DIR "/templates/") + example);
        auto newer = CopyProject(*older);
        for (auto& item : newer->Items)
            item->Name = item->Name.trimmed() + " 2";
        for (auto& guideline : newer->Guidelines)
            guideline->Name = guideline->Name.trimmed() + " 2";
        const TComparison comparison = CompareProjects(*older, *newer);
        // Every factor falls into a single count, the third field, and the others stay zero.
        EXPECT_EQ(comparison.FactorCounts(),
                  (TChangeCounts{0, 0, static_cast<int>(older->Items.size()), 0}))
            << example;
        EXPECT_EQ(comparison.GuidelineCounts(),
                  (TChangeCounts{0, 0, static_cast<int>(older->Guidelines.size()), 0}))
            << example;
        for (const TFactorDifference& factor : comparison.Factors)
            EXPECT_EQ(factor.Name, factor.OldName + " 2") << example;
        // The couplings follow the renamed factors, so no coupling is gained or lost and no weight
        // moves.
        for (const TGuidelineDifference& guideline : comparison.Guidelines) {
            EXPECT_EQ(guideline.Name, guideline.OldName + " 2") << example;
            EXPECT_TRUE(guideline.CouplingsGained.empty() && guideline.CouplingsLost.empty() &&
                        !guideline.WeightChanged())
                << example << ": " << guideline.Name.toStdString();
        }
    }
}

// A project compared with its own copy must give no difference of any kind.
TEST(Comparison, AProjectAgainstItselfListsNothing) {
    for (const char* example : {"Family bakery - online sales.swot", "Town library - renewal.swot",
                                "fr/Boulangerie familiale - vente en ligne.swot"}) {
        const auto project =
            ReadProject(QStringLiteral(MEROVAN_RESOURCES_DIR "/templates/") + example);
        // Without factors the check would prove nothing.
        ASSERT_FALSE(project->Items.empty()) << example;
        const auto copy = CopyProject(*project);
        EXPECT_TRUE(CompareProjects(*project, *copy).NoDifference()) << example;
    }
}

// Random edits of the examples, each of a kind the comparison must tell: a
// factor renamed a little, a mark changed, the title, the project's comment
// and a heading changed; every one is found, and nothing else.
TEST(Comparison, RandomEditsOfTheExamplesAreEachFound) {
    // The fixed seed makes every run pick the same factors and edits, so a failure can be
    // repeated.
    std::mt19937 random(20261213);
    for (const char* example : {"Family bakery - online sales.swot", "Town library - renewal.swot",
                                "fr/Boulangerie familiale - vente en ligne.swot"}) {
        const auto older =
            ReadProject(QStringLiteral(MEROVAN_RESOURCES_DIR "/templates/") + example);
        for (int round = 0; round < 20; ++round) {
            auto newer = CopyProject(*older);
            const auto pick = [&](std::size_t count) {
                return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
            };
            const std::size_t renamed = pick(newer->Items.size());
            newer->Items[renamed]->Name = newer->Items[renamed]->Name.trimmed() + " (2)";
            // If both edits fell on one factor it would be one entry, not two, and the expected
            // counts would not hold. So the re-marked factor is moved to the next position,
            // wrapping to 0.
            std::size_t remarked = pick(newer->Items.size());
            if (remarked == renamed)
                remarked = (remarked + 1) % newer->Items.size();
            // This maps a mark of 1 to 2, 2 to 3 and 3 to 1, so a mark in 1..3 always changes.
            newer->Items[remarked]->Mark = newer->Items[remarked]->Mark % 3 + 1;
            const bool retitled = random() % 2 == 0;
            if (retitled)
                newer->Title += " 2026";
            const bool recommented = random() % 2 == 0;
            if (recommented)
                newer->Comments = PlainTextToLines("A new comment");
            // pick gives 0 to Count−1, and adding 1 matches heading numbers that start at 1.
            const int heading = 1 + static_cast<int>(pick(TLabels::Count));
            // The " *" suffix always changes the text, so exactly one heading change is expected.
            newer->Labels.SetValue(heading, newer->Labels.Value(heading) + " *");

            const TComparison comparison = CompareProjects(*older, *newer);
            const std::string where = std::string(example) + ", round " + std::to_string(round);
            EXPECT_EQ(comparison.FactorCounts(), (TChangeCounts{0, 0, 1, 1})) << where;
            // Each factor entry must point at the factor edited for it: the renamed one for the
            // rename, the re-marked one otherwise.
            for (const TFactorDifference& factor : comparison.Factors)
                EXPECT_EQ(factor.NewPosition,
                          static_cast<std::int32_t>(
                              factor.Change == TDifference::Renamed ? renamed : remarked))
                    << where;
            EXPECT_EQ(comparison.TitleChanged(), retitled) << where;
            // A new comment that equals the older text is no change, so the expected value also
            // needs the older comment to differ.
            EXPECT_EQ(comparison.ProjectComment.has_value(),
                      recommented && CommentText(older->Comments) != "A new comment")
                << where;
            ASSERT_EQ(comparison.HeadingChanges.size(), 1u) << where;
            EXPECT_EQ(comparison.HeadingChanges[0].Number, heading) << where;
            // A rename keeps the couplings and a re-mark changes only weights, so no conclusion
            // may gain or lose a coupling.
            for (const TGuidelineDifference& guideline : comparison.Guidelines)
                EXPECT_TRUE(guideline.CouplingsGained.empty() && guideline.CouplingsLost.empty())
                    << where << ": only weights move";
        }
    }
}
