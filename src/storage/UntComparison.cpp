/*
 * Compares an older and a newer version of a project and records what was added, removed, renamed
 * or changed. Factors are paired within each of the four types, and conclusions across the whole
 * project. Each pairing first matches trimmed names in order of position, then pairs the leftovers
 * as renames by comment text or name likeness. While factors are paired, a shared TFactorMap
 * records which older factor became which newer one. The conclusions' couplings are then compared
 * through that map, so CompareGuidelines must run after every CompareFactors call. NameLikeness
 * and WordDifference provide the fuzzy name score and a word-by-word text diff.
 */
#include "storage/UntComparison.h"

#include "model/UntStrategies.h"
#include "storage/UntUtils.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace {

// How far the older and newer entries left unpaired are the same one renamed:
// 1 when their comments say the same, else how alike their names are.
double RenameScore(const TEntries& older, std::size_t i, const TEntries& newer, std::size_t j) {
    // A comment that is empty or only blanks counts for nothing, so two entries without comments
    // are never paired by this rule. Otherwise the score is the name likeness with floor 0.5,
    // which PairEntries also uses as its cut-off.
    const QString& comment = older.Comments[static_cast<qsizetype>(i)];
    if (!comment.trimmed().isEmpty() && comment == newer.Comments[static_cast<qsizetype>(j)])
        return 1;
    return NameLikeness(older.Names[static_cast<qsizetype>(i)],
                        newer.Names[static_cast<qsizetype>(j)], 0.5);
}

// Only the ends are trimmed, so "Cost" and "cost" are different names for PairByName, even though
// NameLikeness folds case.
QString NameKey(const QString& name) {
    return name.trimmed();
}

// Both sides are reduced to plain text by CommentText, so an edit that only changes formatting
// yields no change.
std::optional<TCommentChange> CommentChange(const QStringList& older, const QStringList& newer) {
    TCommentChange change{CommentText(older), CommentText(newer)};
    if (change.Old == change.New)
        return std::nullopt;
    return change;
}

// A factor as both versions' couplings name it: its position in the newer
// version, or, for a factor only the older version has, -1 less its position
// there.
using TFactorKey = std::int64_t;

// What the factors of the older version are in the newer one.
class TFactorMap {
public:
    // Both lookups start with every position empty; an entry gets a value only when Pair is called
    // for it.
    TFactorMap(const TProject& older, const TProject& newer)
        : FOlder(older), FNewer(newer), FNewerOf(older.Items.size()), FOlderOf(newer.Items.size()) {
    }

    // Both directions are filled so that OlderKey can look forward and OlderOf can look back. Both
    // positions must be valid indices into the projects' Items.
    void Pair(std::int32_t olderPosition, std::int32_t newerPosition) {
        FNewerOf[static_cast<std::size_t>(olderPosition)] = newerPosition;
        FOlderOf[static_cast<std::size_t>(newerPosition)] = olderPosition;
    }

    // The older position of a factor of the newer version, when it has one.
    std::optional<std::int32_t> OlderOf(TFactorKey key) const {
        // A negative key names a factor only the older version has. A newer factor that was never
        // paired also has no older position.
        return key >= 0 ? FOlderOf[static_cast<std::size_t>(key)] : std::nullopt;
    }

    // For example, older position 3 paired with newer 7 gives key 7, while an unpaired older
    // position 3 gives -4. The "-1 -" keeps older position 0 at -1, so it can never collide with
    // newer position 0.
    TFactorKey OlderKey(std::int32_t position) const {
        const auto newer = FNewerOf[static_cast<std::size_t>(position)];
        return newer ? *newer : -1 - static_cast<TFactorKey>(position);
    }

    // The newer name, or the older name of a factor the newer version lacks.
    QString Name(TFactorKey key) const {
        // Undoes OlderKey's encoding: key -4 gives older position 3.
        return key >= 0 ? NameKey(FNewer.Items[static_cast<std::size_t>(key)]->Name)
                        : NameKey(FOlder.Items[static_cast<std::size_t>(-1 - key)]->Name);
    }

    const TProject& Older() const { return FOlder; }
    const TProject& Newer() const { return FNewer; }

private:
    const TProject& FOlder;
    const TProject& FNewer;
    std::vector<std::optional<std::int32_t>> FNewerOf;
    std::vector<std::optional<std::int32_t>> FOlderOf;
};

using TKeyedCoupling = std::pair<TFactorKey, TFactorKey>;

// The conclusion's records as pairs of factors, in order; a record naming no
// factor of its version names no coupling.
std::vector<TKeyedCoupling> Couplings(const TFactorMap& factors, const TGuideline& guideline,
                                      bool older) {
    // Older records are turned into keys, so a coupling whose factors were both paired compares
    // equal to the same coupling in the newer version. Records with an index that is not a valid
    // position in their own version are skipped.
    const TProject& project = older ? factors.Older() : factors.Newer();
    std::vector<TKeyedCoupling> keyed;
    for (const TTOWSCouple& couple : guideline.Couples)
        if (project.IsValidPosition(couple.Index1) && project.IsValidPosition(couple.Index2))
            keyed.emplace_back(older ? factors.OlderKey(couple.Index1) : couple.Index1,
                               older ? factors.OlderKey(couple.Index2) : couple.Index2);
    return keyed;
}

// The entries of from that others lacks, in order, duplicates counted, named.
std::vector<TNamedCoupling> Lacking(const TFactorMap& factors,
                                    const std::vector<TKeyedCoupling>& from,
                                    const std::vector<TKeyedCoupling>& others) {
    // This is a multiset difference. For from = [A, A, B] and others = [A], the first A is matched
    // and the second A and B are lacking. With others empty, every entry of from is returned,
    // named.
    std::map<TKeyedCoupling, int> available;
    for (const TKeyedCoupling& coupling : others)
        ++available[coupling];
    std::vector<TNamedCoupling> lacking;
    for (const TKeyedCoupling& coupling : from) {
        int& count = available[coupling];
        if (count > 0)
            --count;
        else
            lacking.push_back({factors.Name(coupling.first), factors.Name(coupling.second)});
    }
    return lacking;
}

// The factors of the couplings held in both versions whose marks changed.
std::vector<TMarkChange> MarkChanges(const TFactorMap& factors,
                                     const std::vector<TKeyedCoupling>& olderCouplings,
                                     const std::vector<TKeyedCoupling>& newerCouplings) {
    // A newer coupling can only be in this set if both its keys came from OlderKey mapping paired
    // factors. Each key therefore has an older position, and OlderOf has a value.
    std::set<TKeyedCoupling> older(olderCouplings.begin(), olderCouplings.end());
    // A factor shared by several kept couplings is reported only once.
    std::set<TFactorKey> told;
    std::vector<TMarkChange> changes;
    for (const TKeyedCoupling& coupling : newerCouplings) {
        if (!older.contains(coupling))
            continue;
        for (const TFactorKey key : {coupling.first, coupling.second}) {
            const std::optional<std::int32_t> before = factors.OlderOf(key);
            const std::int32_t oldMark =
                factors.Older().Items[static_cast<std::size_t>(*before)]->Mark;
            const std::int32_t newMark = factors.Newer().Items[static_cast<std::size_t>(key)]->Mark;
            if (oldMark != newMark && told.insert(key).second)
                changes.push_back({factors.Name(key), oldMark, newMark});
        }
    }
    return changes;
}

// File is left empty here because the caller names the files. The quadrant weights come from the
// strategy matrix, in AllCouplingKinds order.
TComparedVersion Version(const TProject& project) {
    TComparedVersion version{std::nullopt, project.Title, {}};
    const TStrategyMatrix matrix(project);
    for (std::size_t k = 0; k < std::size(AllCouplingKinds); ++k)
        version.QuadrantWeights[k] = matrix.QuadrantWeight(AllCouplingKinds[k]);
    return version;
}

// Only factors of one type are paired, so a factor whose type changed shows up as removed under
// one type and added under another. The indices from the pairing point into olderPositions and
// newerPositions, not into Items.
void CompareFactors(TFactorMap& map, std::int32_t swotType,
                    std::vector<TFactorDifference>& differences) {
    const TProject& older = map.Older();
    const TProject& newer = map.Newer();
    const std::vector<std::int32_t> olderPositions = PositionsOfType(older, swotType);
    const std::vector<std::int32_t> newerPositions = PositionsOfType(newer, swotType);
    const TPairing pairing =
        PairEntries(FactorEntries(older, olderPositions), FactorEntries(newer, newerPositions));

    // OnlyNew and OnlyOld are ascending, so added factors follow the newer order and removed ones
    // the older order.
    for (const std::size_t j : pairing.OnlyNew) {
        const TTOWSItem& item = *newer.Items[newerPositions[j]];
        TFactorDifference& added = differences.emplace_back();
        added.SwotType = swotType;
        added.Name = NameKey(item.Name);
        added.Change = TDifference::Added;
        added.NewPosition = newerPositions[j];
        added.NewMark = item.Mark;
    }
    for (const std::size_t i : pairing.OnlyOld) {
        const TTOWSItem& item = *older.Items[olderPositions[i]];
        TFactorDifference& removed = differences.emplace_back();
        removed.SwotType = swotType;
        removed.Name = NameKey(item.Name);
        removed.Change = TDifference::Removed;
        removed.OldPosition = olderPositions[i];
        removed.OldMark = item.Mark;
    }
    for (const auto& [i, j, renamed] : pairing.Pairs) {
        // Every pair is recorded, even one left out of the differences as unchanged, so that
        // conclusions can still match the couplings that use it.
        map.Pair(olderPositions[i], newerPositions[j]);
        const TTOWSItem& before = *older.Items[olderPositions[i]];
        const TTOWSItem& after = *newer.Items[newerPositions[j]];
        TFactorDifference paired;
        paired.SwotType = swotType;
        paired.Name = NameKey(after.Name);
        paired.Change = renamed ? TDifference::Renamed : TDifference::Changed;
        if (renamed)
            paired.OldName = NameKey(before.Name);
        paired.OldPosition = olderPositions[i];
        paired.NewPosition = newerPositions[j];
        paired.OldMark = before.Mark;
        paired.NewMark = after.Mark;
        paired.Comment = CommentChange(before.Comments, after.Comments);
        // A pair with the same name, mark and comment text is not a difference.
        if (renamed || paired.MarkChanged() || paired.CommentChanged())
            differences.push_back(std::move(paired));
    }
}

// Conclusions are paired by name over the whole project, and their positions are indices into
// Guidelines.
void CompareGuidelines(const TFactorMap& map, std::vector<TGuidelineDifference>& differences) {
    const TProject& older = map.Older();
    const TProject& newer = map.Newer();
    const TPairing pairing = PairEntries(GuidelineEntries(older), GuidelineEntries(newer));

    for (const std::size_t j : pairing.OnlyNew) {
        const TGuideline& guideline = *newer.Guidelines[j];
        TGuidelineDifference& added = differences.emplace_back();
        added.Name = NameKey(guideline.Name);
        added.Change = TDifference::Added;
        added.NewPosition = j;
        added.NewWeight = GetGuidelineWeight(newer, guideline);
        // With nothing to subtract, Lacking names every coupling the new conclusion holds.
        added.CouplingsGained = Lacking(map, Couplings(map, guideline, false), {});
    }
    for (const std::size_t i : pairing.OnlyOld) {
        const TGuideline& guideline = *older.Guidelines[i];
        TGuidelineDifference& removed = differences.emplace_back();
        removed.Name = NameKey(guideline.Name);
        removed.Change = TDifference::Removed;
        removed.OldPosition = i;
        removed.OldWeight = GetGuidelineWeight(older, guideline);
        // Older keys are used here, so a coupling to a removed factor is named by that factor's
        // older name.
        removed.CouplingsLost = Lacking(map, Couplings(map, guideline, true), {});
    }
    for (const auto& [i, j, renamed] : pairing.Pairs) {
        const TGuideline& before = *older.Guidelines[i];
        const TGuideline& after = *newer.Guidelines[j];
        TGuidelineDifference paired;
        paired.Name = NameKey(after.Name);
        paired.Change = renamed ? TDifference::Renamed : TDifference::Changed;
        if (renamed)
            paired.OldName = NameKey(before.Name);
        paired.OldPosition = i;
        paired.NewPosition = j;
        paired.OldWeight = GetGuidelineWeight(older, before);
        paired.NewWeight = GetGuidelineWeight(newer, after);
        const std::vector<TKeyedCoupling> olderCouplings = Couplings(map, before, true);
        const std::vector<TKeyedCoupling> newerCouplings = Couplings(map, after, false);
        paired.CouplingsGained = Lacking(map, newerCouplings, olderCouplings);
        paired.CouplingsLost = Lacking(map, olderCouplings, newerCouplings);
        // Mark changes are collected only to explain a weight that moved, so they are left empty
        // when the weight is the same.
        if (paired.WeightChanged())
            paired.MarkChanges = MarkChanges(map, olderCouplings, newerCouplings);
        paired.Comment = CommentChange(before.Comments, after.Comments);
        if (renamed || paired.WeightChanged() || !paired.CouplingsGained.empty() ||
            !paired.CouplingsLost.empty() || paired.CommentChanged())
            differences.push_back(std::move(paired));
    }
}

// Tallies entries by their kind of change; every TDifference value has a case.
template <typename TEntry> TChangeCounts Count(const std::vector<TEntry>& entries) {
    TChangeCounts counts;
    for (const TEntry& entry : entries)
        switch (entry.Change) {
        case TDifference::Added:
            ++counts.Added;
            break;
        case TDifference::Removed:
            ++counts.Removed;
            break;
        case TDifference::Renamed:
            ++counts.Renamed;
            break;
        case TDifference::Changed:
            ++counts.Changed;
            break;
        }
    return counts;
}

} // namespace

// Each name keeps a queue of newer indices in ascending order, and each older entry takes the
// front of its queue. For example, older [A, B, A] and newer [A, A] give pairs (0,0) and (2,1),
// OnlyOld [1] and no OnlyNew. Pairs come out in older order here.
TPairing PairByName(const QStringList& olderNames, const QStringList& newerNames) {
    QHash<QString, std::deque<std::size_t>> waiting;
    for (qsizetype j = 0; j < newerNames.size(); ++j)
        waiting[newerNames[j]].push_back(static_cast<std::size_t>(j));
    TPairing pairing;
    std::vector<bool> paired(static_cast<std::size_t>(newerNames.size()), false);
    for (qsizetype i = 0; i < olderNames.size(); ++i) {
        std::deque<std::size_t>& namesakes = waiting[olderNames[i]];
        if (namesakes.empty()) {
            pairing.OnlyOld.push_back(static_cast<std::size_t>(i));
            continue;
        }
        pairing.Pairs.push_back({static_cast<std::size_t>(i), namesakes.front(), false});
        paired[namesakes.front()] = true;
        namesakes.pop_front();
    }
    for (std::size_t j = 0; j < paired.size(); ++j)
        if (!paired[j])
            pairing.OnlyNew.push_back(j);
    return pairing;
}

// Renames are looked for only among the entries left unpaired by name, and only candidates scoring
// at least 0.5 are kept.
TPairing PairEntries(const TEntries& older, const TEntries& newer) {
    TPairing pairing = PairByName(older.Names, newer.Names);
    struct TCandidate {
        double Score;
        std::size_t Old, New;
    };
    std::vector<TCandidate> candidates;
    for (const std::size_t i : pairing.OnlyOld)
        for (const std::size_t j : pairing.OnlyNew)
            if (const double score = RenameScore(older, i, newer, j); score >= 0.5)
                candidates.push_back({score, i, j});
    // Higher scores come first, with ties broken by older then newer index. The greedy pass then
    // gives each entry its best free partner. For example, if old 0 scores 1 against new 2 and 0.8
    // against new 3, and old 1 scores 0.9 against new 2, then (0,2) is taken first. Both others
    // are skipped, and old 1 stays unpaired.
    std::ranges::sort(candidates, [](const TCandidate& a, const TCandidate& b) {
        return std::tuple(-a.Score, a.Old, a.New) < std::tuple(-b.Score, b.Old, b.New);
    });
    std::vector<bool> oldTaken(static_cast<std::size_t>(older.Names.size()), false);
    std::vector<bool> newTaken(static_cast<std::size_t>(newer.Names.size()), false);
    for (const TCandidate& candidate : candidates) {
        if (oldTaken[candidate.Old] || newTaken[candidate.New])
            continue;
        oldTaken[candidate.Old] = newTaken[candidate.New] = true;
        pairing.Pairs.push_back({candidate.Old, candidate.New, true});
    }
    // erase_if keeps the order of what remains, so both lists stay ascending.
    std::erase_if(pairing.OnlyOld, [&](std::size_t i) { return oldTaken[i]; });
    std::erase_if(pairing.OnlyNew, [&](std::size_t j) { return newTaken[j]; });
    // Newer indices are unique among the pairs, so the result is fully ordered even though this
    // sort is not stable.
    std::ranges::sort(pairing.Pairs, {}, &TPairing::TPair::New);
    return pairing;
}

// The positions index into Items, and entry k describes positions[k].
TEntries FactorEntries(const TProject& project, const std::vector<std::int32_t>& positions) {
    TEntries known;
    for (const std::int32_t position : positions) {
        known.Names << NameKey(project.Items[position]->Name);
        known.Comments << CommentText(project.Items[position]->Comments);
    }
    return known;
}

TEntries GuidelineEntries(const TProject& project) {
    TEntries known;
    for (const auto& guideline : project.Guidelines) {
        known.Names << NameKey(guideline->Name);
        known.Comments << CommentText(guideline->Comments);
    }
    return known;
}

// For example, "Cost" and "costs" fold to a distance of 1 over a longer length of 5, giving 0.8.
// Two empty names count as identical.
double NameLikeness(const QString& older, const QString& newer, double floor) {
    const QString a = older.trimmed().toCaseFolded();
    const QString b = newer.trimmed().toCaseFolded();
    const qsizetype longer = std::max(a.size(), b.size());
    if (longer == 0)
        return 1;
    // Edits are at least the difference of the lengths.
    const qsizetype shorter = std::min(a.size(), b.size());
    // The distance is at least the difference in lengths, so the likeness is at most
    // shorter/longer. When that bound is already below floor, it is returned as is.
    if (static_cast<double>(shorter) / static_cast<double>(longer) < floor)
        return static_cast<double>(shorter) / static_cast<double>(longer);
    // The edit distance, one row at a time, given up once every way costs
    // more than the floor allows.
    const auto most = static_cast<qsizetype>((1 - floor) * static_cast<double>(longer));
    // A single row of the edit table is kept. diagonal holds the previous row's value at j-1
    // before it is overwritten.
    std::vector<qsizetype> row(static_cast<std::size_t>(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[static_cast<std::size_t>(j)] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        qsizetype least = row[0];
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const auto at = static_cast<std::size_t>(j);
            const qsizetype above = row[at];
            row[at] =
                std::min({above + 1, row[at - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
            least = std::min(least, row[at]);
        }
        // A row's minimum never falls in later rows, so least is a lower bound on the final
        // distance, and the value returned is below floor.
        if (least > most)
            return 1 - static_cast<double>(least) / static_cast<double>(longer);
    }
    return 1 - static_cast<double>(row.back()) / static_cast<double>(longer);
}

// Tokens are runs of word characters, runs of whitespace, or single other characters, which
// together cover every character. Concatenating the pieces in order therefore rebuilds each text.
std::vector<TWordPiece> WordDifference(const QString& older, const QString& newer) {
    static const QRegularExpression word(QStringLiteral(R"(\w+|\s+|[^\w\s])"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    const auto words = [](const QString& text) {
        QStringList list;
        for (const QRegularExpressionMatch& match : word.globalMatch(text))
            list << match.captured();
        return list;
    };
    const QStringList a = words(older);
    const QStringList b = words(newer);
    std::vector<TWordPiece> pieces;
    // Empty text is dropped, and adjacent pieces of the same kind merge, so no two neighbouring
    // pieces share a kind.
    const auto add = [&pieces](TWordChange change, const QString& text) {
        if (text.isEmpty())
            return;
        if (!pieces.empty() && pieces.back().Change == change)
            pieces.back().Text += text;
        else
            pieces.push_back({change, text});
    };
    // The longest run of words both keep, by a table of a cell per pair of
    // words: beyond a few thousand words each, the texts are simply replaced.
    constexpr qsizetype mostCells = 4'000'000;
    // For example, 2,000 words on each side already fill the 4,000,000-cell limit of the int
    // table.
    if (a.size() * b.size() > mostCells) {
        add(TWordChange::Removed, older);
        add(TWordChange::Added, newer);
        return pieces;
    }
    const auto width = static_cast<std::size_t>(b.size()) + 1;
    // kept[i][j] is the length of the longest common run of tokens in a[i..] and b[j..]. The extra
    // last row and column stay at zero.
    std::vector<int> kept((static_cast<std::size_t>(a.size()) + 1) * width, 0);
    for (qsizetype i = a.size() - 1; i >= 0; --i)
        for (qsizetype j = b.size() - 1; j >= 0; --j) {
            const auto at = static_cast<std::size_t>(i) * width + static_cast<std::size_t>(j);
            kept[at] =
                a[i] == b[j] ? kept[at + width + 1] + 1 : std::max(kept[at + width], kept[at + 1]);
        }
    qsizetype i = 0;
    qsizetype j = 0;
    QString removed;
    QString added;
    const auto flush = [&] {
        add(TWordChange::Removed, std::exchange(removed, {}));
        add(TWordChange::Added, std::exchange(added, {}));
    };
    // Equal tokens are kept. Otherwise b[j] is added when skipping it loses no common tokens, and
    // a[i] is removed when not. Removals and additions build up until flush emits the removed run
    // before the added one.
    while (i < a.size() || j < b.size()) {
        const auto at = static_cast<std::size_t>(i) * width + static_cast<std::size_t>(j);
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            flush();
            add(TWordChange::Kept, a[i]);
            ++i;
            ++j;
        } else if (j < b.size() && (i == a.size() || kept[at + 1] >= kept[at + width])) {
            added += b[j++];
        } else {
            removed += a[i++];
        }
    }
    flush();
    // Blanks kept between changes read as part of them: "[-a b-]{+c d+}"
    // rather than "[-a-]{+c+} [-b-]{+d+}".
    std::vector<TWordPiece> joined;
    // Because adjacent kept pieces merged, a blank kept piece that is neither first nor last sits
    // between two changes. It is then copied into both the removed and the added runs. For
    // example, "a b" to "c d" keeps " " and becomes removed "a b" and added "c d".
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const TWordPiece& piece = pieces[k];
        const bool between = piece.Change == TWordChange::Kept && piece.Text.trimmed().isEmpty() &&
                             k > 0 && k + 1 < pieces.size();
        if (piece.Change == TWordChange::Kept && !between) {
            joined.push_back(piece);
            continue;
        }
        // A removed and an added run are always opened together, so the removed run is always next
        // to last.
        if (joined.empty() || joined.back().Change == TWordChange::Kept) {
            joined.push_back({TWordChange::Removed, {}});
            joined.push_back({TWordChange::Added, {}});
        }
        TWordPiece& removedRun = joined[joined.size() - 2];
        TWordPiece& addedRun = joined.back();
        if (piece.Change != TWordChange::Added)
            removedRun.Text += piece.Text;
        if (piece.Change != TWordChange::Removed)
            addedRun.Text += piece.Text;
    }
    // This drops the empty half of a change that only removed or only added text.
    std::erase_if(joined, [](const TWordPiece& piece) { return piece.Text.isEmpty(); });
    return joined;
}

TChangeCounts TComparison::FactorCounts() const {
    return Count(Factors);
}

TChangeCounts TComparison::GuidelineCounts() const {
    return Count(Guidelines);
}

// Headings come from the newer version, and only label numbers 1 to TLabels::Count are checked.
// The four CompareFactors calls fill the factor map before CompareGuidelines reads it, and their
// order sets the type order of the factor differences.
TComparison CompareProjects(const TProject& older, const TProject& newer) {
    TComparison comparison;
    comparison.Old = Version(older);
    comparison.New = Version(newer);
    comparison.Headings = newer.Labels;
    comparison.ProjectComment = CommentChange(older.Comments, newer.Comments);
    for (int number = 1; number <= TLabels::Count; ++number)
        if (older.Labels.Value(number) != newer.Labels.Value(number))
            comparison.HeadingChanges.push_back(
                {number, older.Labels.Value(number), newer.Labels.Value(number)});
    TFactorMap factors(older, newer);
    for (const std::int32_t type : {stStrength, stWeakness, stOpportunity, stThreat})
        CompareFactors(factors, type, comparison.Factors);
    CompareGuidelines(factors, comparison.Guidelines);
    return comparison;
}
