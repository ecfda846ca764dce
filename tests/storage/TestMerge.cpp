/*
 * Checks three-way merging of projects: MergeProjects takes a base, our version, their version and
 * an optional list of choices, and returns the merged project with its conflicts. Each case edits
 * a fresh Base, passes it through CopyProject for ours and theirs, edits each side, merges, and
 * compares the result as the few text lines Describe makes and the conflict lines. Edits find
 * factors and conclusions by name, so they still work whatever positions earlier edits left, while
 * Insert shifts coupling positions as an insertion must.
 */
#include "ProjectBuilder.h"
#include "storage/UntIO.h"
#include "storage/UntMerge.h"
#include "storage/UntUtils.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

using TEdit = std::function<void(TProject&)>;

// The base of most cases: strengths S1 and S2, weakness W1, opportunities O1
// and O2, threat T1; "Grow" holds S1 × O1, "Guard" W1 × T1.
std::unique_ptr<TProject> Base() {
    // Factors come in the order S1, O1, W1, T1, S2, O2, so positions 0 and 1 are S1 and O1, and 2
    // and 3 are W1 and T1.
    return MixedProject({{"Grow", {{0, 1}}}, {"Guard", {{2, 3}}}});
}

// Throws std::invalid_argument with the name when no factor matches, so a mistyped name in a case
// fails the test instead of editing another factor; with duplicate names the first match is
// returned.
TTOWSItem& FactorNamed(TProject& project, const QString& name) {
    for (const auto& item : project.Items)
        if (item->Name == name)
            return *item;
    throw std::invalid_argument(name.toStdString());
}

// The same lookup for conclusions, first match by name, throwing when none matches.
TGuideline& GuidelineNamed(TProject& project, const QString& name) {
    for (const auto& guideline : project.Guidelines)
        if (guideline->Name == name)
            return *guideline;
    throw std::invalid_argument(name.toStdString());
}

// The position is found by pointer identity in Items, since couplings store positions.
std::int32_t PositionOf(TProject& project, const QString& name) {
    return project.IndexOfItem(&FactorNamed(project, name));
}

// Positions are looked up at the time of the call, internal first then external, so a link made
// after an Insert uses the shifted positions.
void Link(TProject& project, const char* conclusion, const char* internal, const char* external) {
    GuidelineNamed(project, conclusion)
        .AddCouple(PositionOf(project, internal), PositionOf(project, external));
}

// Deletes by position; in the merge cases the couplings naming the factor are expected to go with
// it.
void Remove(TProject& project, const char* factor) {
    project.DeleteItem(PositionOf(project, factor));
}

// A factor put at a position of Items, the records following it.
void Insert(TProject& project, std::size_t position, const char* name, std::int32_t type) {
    // Mark is left at TTOWSItem's default, which the expected descriptions show as 2.
    auto item = std::make_unique<TTOWSItem>();
    item->Name = name;
    item->SwotType = type;
    project.Items.insert(project.Items.begin() + static_cast<std::ptrdiff_t>(position),
                         std::move(item));
    // Every coupling position at or after the insertion moves up one: inserting at 0 turns S1×O1
    // from (0, 1) into (1, 2), while inserting at 2 leaves it and moves W1×T1 from (2, 3) to (3,
    // 4).
    const auto at = static_cast<std::int32_t>(position);
    for (const auto& guideline : project.Guidelines)
        for (TTOWSCouple& couple : guideline->Couples) {
            couple.Index1 += couple.Index1 >= at ? 1 : 0;
            couple.Index2 += couple.Index2 >= at ? 1 : 0;
        }
}

// Appends the trimmed plain text of the comments in quotes, or nothing when it is empty or blank:
// "O1 3" with "Growing" becomes O1 3 "Growing".
QString Commented(const QString& text, const QStringList& comments) {
    const QString plain = CommentText(comments).trimmed();
    return plain.isEmpty() ? text : text + " \"" + plain + '"';
}

// The project in a few lines: its factors with their marks, its conclusions
// with their couplings, then its texts that are not the template's.
QStringList Describe(const TProject& project) {
    // First line: "name mark" per factor, joined by ", ". Second: "Name: couplings" per
    // conclusion, joined by " | ", so a conclusion without couplings ends in a space, hence "Grow:
    // | Guard". Further lines only for a title other than a new TProject's, a non-empty comment,
    // and headings not at their default, such as "heading 4 Assets".
    QStringList factors;
    for (const auto& item : project.Items)
        factors << Commented(item->Name + ' ' + QString::number(item->Mark), item->Comments);
    QStringList conclusions;
    for (const auto& guideline : project.Guidelines) {
        QStringList couplings;
        for (const TTOWSCouple& couple : guideline->Couples)
            couplings << project.Items[couple.Index1]->Name + "×" +
                             project.Items[couple.Index2]->Name;
        conclusions << Commented(guideline->Name + ": " + couplings.join(' '), guideline->Comments);
    }
    QStringList lines{factors.join(", "), conclusions.join(" | ")};
    if (project.Title != TProject().Title)
        lines << "title " + project.Title;
    if (!project.Comments.isEmpty())
        lines << Commented("comment", project.Comments);
    for (int number = 1; number <= TLabels::Count; ++number)
        if (project.Labels.Value(number) != TLabels::DefaultValue(number))
            lines << QStringLiteral("heading %1 %2").arg(number).arg(project.Labels.Value(number));
    return lines;
}

// One line per conflict, in the order MergeProjects reported them.
QStringList Lines(const std::vector<TMergeConflict>& conflicts) {
    QStringList lines;
    for (const TMergeConflict& conflict : conflicts)
        lines << conflict.Line();
    return lines;
}

// Describe's first line for Base, shared by every case whose factors end unchanged.
const char* const Untouched = "S1 2, O1 3, W1 3, T1 1, S2 3, O2 2";

} // namespace

// Each part is merged on its own: a change of one side is taken, the same
// change of both once, and different changes of both are a conflict that
// keeps our value unless their value is chosen.
TEST(Merge, EachPartTakesTheChangedSideOrConflicts) {
    // The edit that changes nothing, for sides left as the base.
    const TEdit none = [](TProject&) {
    };
    // base is edited before the copies, so both sides start from the edited base; choices answer
    // the conflicts in order, true taking their value, and a conflict without an answer keeps
    // ours.
    const struct {
        const char* what;
        TEdit base, ours, theirs;
        std::vector<bool> choices;
        QStringList merged;
        QStringList conflicts;
    } cases[] = {
        {"nothing changed", none, none, none, {}, {Untouched, "Grow: S1×O1 | Guard: W1×T1"}, {}},
        {"disjoint edits",
         none,
         [](TProject& p) { FactorNamed(p, "S1").Mark = 3; },
         [](TProject& p) { FactorNamed(p, "O2").Name = "O2 online"; },
         {},
         {"S1 3, O1 3, W1 3, T1 1, S2 3, O2 online 2", "Grow: S1×O1 | Guard: W1×T1"},
         {}},
        {"the same edit on both sides",
         none,
         [](TProject& p) { FactorNamed(p, "W1").Mark = 1; },
         [](TProject& p) { FactorNamed(p, "W1").Mark = 1; },
         {},
         {"S1 2, O1 3, W1 1, T1 1, S2 3, O2 2", "Grow: S1×O1 | Guard: W1×T1"},
         {}},
        {"a mark changed differently",
         none,
         [](TProject& p) { FactorNamed(p, "S1").Mark = 3; },
         [](TProject& p) { FactorNamed(p, "S1").Mark = 1; },
         {},
         {"S1 3, O1 3, W1 3, T1 1, S2 3, O2 2", "Grow: S1×O1 | Guard: W1×T1"},
         {"conflict: strength \"S1\": mark 3 (ours) / 1 (theirs)"}},
        {"their mark chosen",
         none,
         [](TProject& p) { FactorNamed(p, "S1").Mark = 3; },
         [](TProject& p) { FactorNamed(p, "S1").Mark = 1; },
         {true},
         {"S1 1, O1 3, W1 3, T1 1, S2 3, O2 2", "Grow: S1×O1 | Guard: W1×T1"},
         {"conflict: strength \"S1\": mark 3 (ours) / 1 (theirs)"}},
        {"names and comments changed differently",
         [](TProject& p) { FactorNamed(p, "S1").Comments = PlainTextToLines("Our people"); },
         [](TProject& p) {
             // Different renames of S1 conflict and keep ours, couplings following the kept name;
             // the comment given in base is on both sides and stays.
             FactorNamed(p, "S1").Name = "Skilled staff";
             FactorNamed(p, "O1").Comments = PlainTextToLines("Growing");
         },
         [](TProject& p) {
             FactorNamed(p, "S1").Name = "Trained staff";
             FactorNamed(p, "O1").Comments = PlainTextToLines("Shrinking");
         },
         {},
         {"Skilled staff 2 \"Our people\", O1 3 \"Growing\", W1 3, T1 1, S2 3, O2 2",
          "Grow: Skilled staff×O1 | Guard: W1×T1"},
         {"conflict: strength \"S1\": name \"Skilled staff\" (ours) / \"Trained staff\" (theirs)",
          "conflict: opportunity \"O1\": comment \"Growing\" (ours) / \"Shrinking\" (theirs)"}},
        {"comments written differently that read the same",
         none,
         [](TProject& p) { FactorNamed(p, "S1").Comments = {"{\\rtf1\\ansi Staff\\par }"}; },
         [](TProject& p) { FactorNamed(p, "S1").Comments = {"{\\rtf1 Staff\\par}"}; },
         {},
         {"S1 2 \"Staff\", O1 3, W1 3, T1 1, S2 3, O2 2", "Grow: S1×O1 | Guard: W1×T1"},
         {}},
        {"a rename on one side, a new mark and a link on the other",
         [](TProject& p) { FactorNamed(p, "S1").Comments = PlainTextToLines("Our people"); },
         [](TProject& p) { FactorNamed(p, "S1").Name = "Skilled staff"; },
         [](TProject& p) {
             // Ours only renames, theirs changes the mark and links S1×O2: all three merge without
             // conflict, the new coupling naming the renamed factor.
             FactorNamed(p, "S1").Mark = 1;
             Link(p, "Grow", "S1", "O2");
         },
         {},
         {"Skilled staff 1 \"Our people\", O1 3, W1 3, T1 1, S2 3, O2 2",
          "Grow: Skilled staff×O1 Skilled staff×O2 | Guard: W1×T1"},
         {}},
        {"removed on one side, unchanged on the other, with its couplings",
         none,
         [](TProject& p) { Remove(p, "O1"); },
         none,
         {},
         {"S1 2, W1 3, T1 1, S2 3, O2 2", "Grow:  | Guard: W1×T1"},
         {}},
        {"removed on one side, changed on the other",
         none,
         [](TProject& p) { Remove(p, "T1"); },
         [](TProject& p) { FactorNamed(p, "T1").Mark = 3; },
         {},
         {"S1 2, O1 3, W1 3, S2 3, O2 2", "Grow: S1×O1 | Guard: "},
         {"conflict: threat \"T1\": removed (ours) / changed (theirs)"}},
        {"their changed factor chosen over our removal, with its couplings",
         none,
         [](TProject& p) { Remove(p, "T1"); },
         [](TProject& p) { FactorNamed(p, "T1").Mark = 3; },
         {true},
         {"S1 2, O1 3, W1 3, T1 3, S2 3, O2 2", "Grow: S1×O1 | Guard: W1×T1"},
         {"conflict: threat \"T1\": removed (ours) / changed (theirs)"}},
        {"a coupling gained with a factor the other side removed",
         none,
         [](TProject& p) { Link(p, "Grow", "S2", "O2"); },
         [](TProject& p) { Remove(p, "O2"); },
         {},
         {Untouched, "Grow: S1×O1 S2×O2 | Guard: W1×T1"},
         {"conflict: opportunity \"O2\": changed (ours) / removed (theirs)"}},
        {"couplings linked on each side",
         none,
         [](TProject& p) { Link(p, "Grow", "S2", "O1"); },
         [](TProject& p) { Link(p, "Grow", "S1", "O2"); },
         {},
         {Untouched, "Grow: S1×O1 S2×O1 S1×O2 | Guard: W1×T1"},
         {}},
        {"a coupling unlinked on one side and linked again on the other",
         none,
         [](TProject& p) { GuidelineNamed(p, "Grow").Couples.clear(); },
         [](TProject& p) { Link(p, "Grow", "S1", "O1"); },
         {},
         {Untouched, "Grow:  | Guard: W1×T1"},
         {"conflict: conclusion \"Grow\": coupling \"S1 × O1\" not linked (ours) / linked 2 "
          "times (theirs)"}},
        {"added on both sides with the same type and name",
         none,
         [](TProject& p) {
             // Both sides append a strength "Brand"; the merge takes the two as one factor matched
             // by type and name, so their marks conflict and ours, 3, is kept.
             p.Items.push_back(std::make_unique<TTOWSItem>());
             p.Items.back()->Name = "Brand";
             p.Items.back()->SwotType = stStrength;
             p.Items.back()->Mark = 3;
         },
         [](TProject& p) {
             p.Items.push_back(std::make_unique<TTOWSItem>());
             p.Items.back()->Name = "Brand";
             p.Items.back()->SwotType = stStrength;
             p.Items.back()->Mark = 1;
         },
         {},
         {"S1 2, O1 3, W1 3, T1 1, S2 3, O2 2, Brand 3", "Grow: S1×O1 | Guard: W1×T1"},
         {"conflict: strength \"Brand\": mark 3 (ours) / 1 (theirs)"}},
        {"their additions after the entry that precedes each in their version",
         none,
         [](TProject& p) { Insert(p, 0, "Mine", stThreat); },
         [](TProject& p) {
             // Theirs inserts after S1 and O1, then after its own new factor, then at the very
             // start; each lands after the entry preceding it in their list, while our "Mine" at 0
             // stays before S1.
             Insert(p, 2, "Theirs after O1", stWeakness);
             Insert(p, 3, "And after that", stStrength);
             Insert(p, 0, "Theirs first", stOpportunity);
         },
         {},
         {"Theirs first 2, Mine 2, S1 2, O1 3, Theirs after O1 2, And after that 2, W1 3, T1 1, "
          "S2 3, O2 2",
          "Grow: S1×O1 | Guard: W1×T1"},
         {}},
        {"conclusions: removed, renamed, re-worded and removed while changed",
         none,
         [](TProject& p) {
             // Ours renames Grow and removes Guard; theirs comments Grow and links S1×T1 in Guard.
             // Rename and comment combine on one conclusion, while removal against change
             // conflicts and our removal stands.
             GuidelineNamed(p, "Grow").Name = "Growth";
             p.Guidelines.erase(p.Guidelines.begin() + 1);
         },
         [](TProject& p) {
             GuidelineNamed(p, "Grow").Comments = PlainTextToLines("Now");
             Link(p, "Guard", "S1", "T1");
         },
         {},
         {Untouched, "Growth: S1×O1 \"Now\""},
         {"conflict: conclusion \"Guard\": removed (ours) / changed (theirs)"}},
        {"a conclusion added on each side",
         none,
         [](TProject& p) {
             // Appended on our side, inserted first on theirs: each keeps its place, so Theirs
             // leads and Mine trails.
             p.Guidelines.push_back(std::make_unique<TGuideline>());
             p.Guidelines.back()->Name = "Mine";
         },
         [](TProject& p) {
             p.Guidelines.insert(p.Guidelines.begin(), std::make_unique<TGuideline>());
             p.Guidelines.front()->Name = "Theirs";
         },
         {},
         {Untouched, "Theirs:  | Grow: S1×O1 | Guard: W1×T1 | Mine: "},
         {}},
        {"the title, the project's comment and the headings",
         none,
         [](TProject& p) {
             // The title changes on both sides and conflicts, the comment is only ours and taken,
             // hdStrengths conflicts and hdThreats is only theirs and taken; the choices {false,
             // true} keep our title and take their heading "Assets".
             p.Title = "Ours";
             p.Comments = PlainTextToLines("Why");
             p.Labels.SetValue(hdStrengths, "Strong points");
         },
         [](TProject& p) {
             p.Title = "Theirs";
             p.Labels.SetValue(hdThreats, "Risks");
             p.Labels.SetValue(hdStrengths, "Assets");
         },
         {false, true},
         {Untouched, "Grow: S1×O1 | Guard: W1×T1", "title Ours", "comment \"Why\"",
          "heading 4 Assets", "heading 7 Risks"},
         {"conflict: project: title \"Ours\" (ours) / \"Theirs\" (theirs)",
          "conflict: heading 4: \"Strong points\" (ours) / \"Assets\" (theirs)"}},
    };
    // Each case starts from a new Base, so no edit of one case reaches the next.
    for (const auto& c : cases) {
        const auto base = Base();
        c.base(*base);
        const auto ours = CopyProject(*base);
        const auto theirs = CopyProject(*base);
        c.ours(*ours);
        c.theirs(*theirs);
        // With no choices, every conflict keeps our value while still being reported.
        const TMergeResult result = MergeProjects(*base, *ours, *theirs, c.choices);
        EXPECT_EQ(Describe(*result.Project).join('\n').toStdString(),
                  c.merged.join('\n').toStdString())
            << c.what;
        EXPECT_EQ(Lines(result.Conflicts).join('\n').toStdString(),
                  c.conflicts.join('\n').toStdString())
            << c.what;
    }
}

// Merging is symmetric but for the side that wins a conflict and the order:
// what either side alone changed is in the result, whichever side is ours.
TEST(Merge, ASideAloneChangedIsTakenWhicheverSideIsOurs) {
    // Ours lowers S1's mark and removes O2; theirs renames T1 and links S2 to it in Guard. No part
    // is touched by both, so no conflict arises and the result must read the same with the sides
    // swapped.
    const auto base = Base();
    const auto ours = CopyProject(*base);
    const auto theirs = CopyProject(*base);
    FactorNamed(*ours, "S1").Mark = 1;
    Remove(*ours, "O2");
    FactorNamed(*theirs, "T1").Name = "T1b";
    Link(*theirs, "Guard", "S2", "T1b");
    for (const bool swapped : {false, true}) {
        const TMergeResult result =
            swapped ? MergeProjects(*base, *theirs, *ours) : MergeProjects(*base, *ours, *theirs);
        EXPECT_EQ(Describe(*result.Project).join('\n').toStdString(),
                  "S1 1, O1 3, W1 3, T1b 1, S2 3\nGrow: S1×O1 | Guard: W1×T1b "
                  "S2×T1b")
            << swapped;
        EXPECT_TRUE(result.Conflicts.empty()) << swapped;
    }
}

// Edits of different parts of the examples, made on each side, are all in
// the merge, as if one person had made both: a rename, a new mark, a
// conclusion renamed, a coupling linked, the title.
TEST(Merge, DisjointEditsOfTheExamplesAreBothKept) {
    // A fixed seed, so every run picks the same factors and couplings and a failure repeats.
    std::mt19937 random(20261213);
    for (const char* example : {"Family bakery - online sales.swot", "Town library - renewal.swot",
                                "fr/Boulangerie familiale - vente en ligne.swot"}) {
        const auto base =
            ReadProject(QStringLiteral(MEROVAN_RESOURCES_DIR "/templates/") + example);
        // A uniform draw from 0 to count - 1; count must be positive, since count - 1 wraps for an
        // unsigned zero.
        const auto pick = [&](std::size_t count) {
            return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
        };
        for (int round = 0; round < 10; ++round) {
            const std::size_t mine = pick(base->Items.size());
            // With k drawn from 0 to n - 2, (mine + 1 + k) % n never equals mine: for n = 5 and
            // mine = 4, k = 0 gives 0 and k = 3 gives 3.
            const std::size_t their =
                (mine + 1 + pick(base->Items.size() - 1)) % base->Items.size();
            const std::size_t conclusion = pick(base->Guidelines.size());
            // Positions of strengths and threats taken from the base; neither edit moves a factor,
            // so they are valid on every copy.
            const std::vector<std::int32_t> internal = PositionsOfType(*base, stStrength);
            const std::vector<std::int32_t> external = PositionsOfType(*base, stThreat);
            const TEdit ours = [&](TProject& p) {
                p.Items[mine]->Name = p.Items[mine]->Name.trimmed() + " (2)";
                // The mark cycles 1 to 2, 2 to 3 and 3 to 1, always another valid mark.
                p.Items[mine]->Mark = p.Items[mine]->Mark % 3 + 1;
                p.Guidelines[conclusion]->AddCouple(internal[pick(internal.size())],
                                                    external[pick(external.size())]);
            };
            const TEdit theirs = [&](TProject& p) {
                p.Items[their]->Mark = p.Items[their]->Mark % 3 + 1;
                p.Guidelines[conclusion]->Name += " (reviewed)";
                p.Title += " 2026";
            };
            const auto mineEdited = CopyProject(*base);
            const auto theirsEdited = CopyProject(*base);
            const auto both = CopyProject(*base);
            // ours draws random numbers for its coupling; saving the engine and restoring it
            // before the second call makes both copies get the same coupling, while theirs draws
            // none.
            const std::mt19937 before = random;
            ours(*mineEdited);
            random = before;
            ours(*both);
            theirs(*theirsEdited);
            theirs(*both);
            // both holds the two edits applied in turn, what one person making them all would
            // produce; the merge must describe the same and report no conflict.
            const TMergeResult result = MergeProjects(*base, *mineEdited, *theirsEdited);
            const std::string where = std::string(example) + ", round " + std::to_string(round);
            EXPECT_EQ(Describe(*result.Project), Describe(*both)) << where;
            EXPECT_TRUE(result.Conflicts.empty()) << where;
        }
    }
}
