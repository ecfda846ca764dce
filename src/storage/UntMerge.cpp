/*
 * Merges three versions of a project, a base and two sides that each started from it, into one.
 * TMerger pairs the factors of each type, then the conclusions, across the versions into entries.
 * It reads each conclusion's couplings as pairs of factor entries, decides which entries survive,
 * then builds the merged Items and Guidelines, merging name, mark, comments and coupling counts
 * part by part. Each disagreement is recorded as a TMergeConflict in the order it is met;
 * takeTheirs answers the conflicts by that number, and ours wins where it gives no answer.
 * ConflictedCopies finds the conflict copies that sync clients leave beside a project file.
 */
#include "storage/UntMerge.h"

#include "model/UntStrings.h"
#include "storage/UntComparison.h"
#include "storage/UntRtf.h"
#include "storage/UntUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <array>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

namespace {

// The values also index every three-element array below, one slot per version.
enum TSide { sdBase, sdOurs, sdTheirs };

// One entry of the merge: its position in each version that has it, in
// Items for a factor and in Guidelines for a conclusion.
struct TEntry {
    // The factor's type; conclusions are given 0.
    std::int32_t SwotType = 0;
    // Empty in the versions that lack the entry.
    std::array<std::optional<std::int32_t>, 3> At;
    // Set by DecideFactors or DecideGuidelines; only present entries are built.
    bool Present = false;
    // The side whose values the entry takes where the other lacks it.
    TSide Source = sdOurs;
    // The entry's index in the merged Items, set by BuildItems and used by BuildGuidelines for
    // couplings; it stays -1 for entries not built.
    std::int32_t ResultPosition = -1;
};

// A coupling named by its factors' entries, and how many records of a
// conclusion hold it.
using TKey = std::pair<int, int>;
// Order keeps each key where it was first seen. For the keys A, B, A it is [A, B], with counts A 2
// and B 1.
struct TCouplings {
    std::vector<TKey> Order;
    std::map<TKey, int> Counts;

    void Add(const TKey& key) {
        if (Counts[key]++ == 0)
            Order.push_back(key);
    }
    // Looks up without inserting, so comparing Counts maps is never upset by zero entries.
    int Count(const TKey& key) const {
        const auto found = Counts.find(key);
        return found == Counts.end() ? 0 : found->second;
    }
};

// A comment as a conflict shows it: its first words.
QString CommentValue(const QStringList& lines) {
    // Whitespace is collapsed first. A 75-character text shows its first 60 characters and an
    // ellipsis.
    const QString text = CommentText(lines).simplified();
    if (text.isEmpty())
        return LoadStr(StrMergeNoComment);
    constexpr qsizetype shown = 60;
    return FillTemplate(LoadStr(StrMergeQuoted),
                        text.size() > shown ? text.left(shown) + QStringLiteral("…") : text);
}

QString Quoted(const QString& text) {
    return FillTemplate(LoadStr(StrMergeQuoted), text);
}

// 0 shows as not linked and 1 as linked; any other count is filled into its own message.
QString LinkedValue(int count) {
    if (count == 0)
        return LoadStr(StrMergeNotLinked);
    if (count == 1)
        return LoadStr(StrMergeLinked);
    return FillTemplate(LoadStr(StrMergeLinkedTimes), QString::number(count));
}

// Any type other than the first three gets the threat message.
int EntryMessage(std::int32_t swotType) {
    switch (swotType) {
    case stStrength:
        return StrMergeStrength;
    case stWeakness:
        return StrMergeWeakness;
    case stOpportunity:
        return StrMergeOpportunity;
    default:
        return StrMergeThreat;
    }
}

class TMerger {
public:
    // The versions and takeTheirs are held by reference and must outlive the merger; MergeProjects
    // keeps them alive for the whole run.
    TMerger(const TProject& base, const TProject& ours, const TProject& theirs,
            const std::vector<bool>& takeTheirs)
        : FSides{&base, &ours, &theirs}, FTakeTheirs(takeTheirs) {}

    // The order is required. PairFactors fills FFactorOf, which ReadCouplings needs. ReadCouplings
    // fills FGained and FCouplings, which the decisions need. DecideFactors fills FSurely and
    // Present, and BuildItems sets the ResultPosition that BuildGuidelines uses. Project-level
    // conflicts come first because MergeProject runs first.
    TMergeResult Run() {
        TMergeResult result;
        result.Project = std::make_unique<TProject>();
        TProject& merged = *result.Project;
        // The merged project belongs to our file.
        merged.FileName = Side(sdOurs).FileName;
        MergeProject(merged);
        PairFactors();
        PairGuidelines();
        ReadCouplings();
        DecideFactors();
        DecideGuidelines();
        BuildItems(merged);
        BuildGuidelines(merged);
        result.Conflicts = std::move(FConflicts);
        return result;
    }

private:
    const TProject& Side(TSide side) const { return *FSides[side]; }

    // Records the conflict; tells whether their value is taken.
    bool Conflict(const QString& entry, const QString& part, const QString& ours,
                  const QString& theirs) {
        // The conflict's number is its index. With takeTheirs {false, true}, only the second
        // conflict takes theirs; a list shorter than the conflicts leaves the rest to ours.
        const std::size_t number = FConflicts.size();
        FConflicts.push_back({entry, part, ours, theirs});
        return number < FTakeTheirs.size() && FTakeTheirs[number];
    }

    // The part as merged: one side's change, or ours on a conflict unless
    // theirs is chosen. No base: the part was added on both sides.
    template <typename T, typename TShow, typename TSame = std::equal_to<T>>
    T Merge3(const std::optional<T>& base, const T& ours, const T& theirs, const QString& entry,
             const QString& part, TShow show, TSame same = {}) {
        // With base "A", ours "A" and theirs "B", the result is "B". With no base and the sides
        // differing, it is a conflict. Equal sides never conflict, whatever the base holds.
        if (same(ours, theirs))
            return ours;
        if (base && same(ours, *base))
            return theirs;
        if (base && same(theirs, *base))
            return ours;
        return Conflict(entry, part, show(ours), show(theirs)) ? theirs : ours;
    }

    void MergeProject(TProject& merged) {
        const QString project = LoadStr(StrMergeProject);
        // Base always has a title, so its value converts to the optional.
        merged.Title = Merge3<QString>(Side(sdBase).Title, Side(sdOurs).Title, Side(sdTheirs).Title,
                                       project, LoadStr(StrMergeTitle), Quoted);
        merged.Comments = Merge3<QStringList>(Side(sdBase).Comments, Side(sdOurs).Comments,
                                              Side(sdTheirs).Comments, project,
                                              LoadStr(StrMergeComment), CommentValue, SameComments);
        // Each heading is its own entry with an empty part, so its conflict line shows only the
        // values.
        for (int number = 1; number <= TLabels::Count; ++number)
            merged.Labels.SetValue(number, Merge3<QString>(Side(sdBase).Labels.Value(number),
                                                           Side(sdOurs).Labels.Value(number),
                                                           Side(sdTheirs).Labels.Value(number),
                                                           FillTemplate(LoadStr(StrMergeHeading),
                                                                        QString::number(number)),
                                                           {}, Quoted));
    }

    // Pairs the entries of base with those of each side by the comparison's
    // rules, and those added on both sides by name. Entries come in our
    // order, then those only base and theirs have, then their additions.
    template <typename TAt>
    void PairEntries3(std::vector<TEntry>& entries, std::int32_t swotType,
                      const std::array<std::vector<std::int32_t>, 3>& positions, TAt entriesOf) {
        // Indices into positions are places within this type's list, not Items positions; add
        // converts them to Items positions.
        const std::array<TEntries, 3> known{entriesOf(sdBase), entriesOf(sdOurs),
                                            entriesOf(sdTheirs)};
        // Pairs base with each side; Pairs give base and side indices, OnlyNew the side's
        // additions and OnlyOld base entries the side lacks.
        const TPairing ours = PairEntries(known[sdBase], known[sdOurs]);
        const TPairing theirs = PairEntries(known[sdBase], known[sdTheirs]);
        std::vector<std::optional<std::size_t>> baseOfOurs(positions[sdOurs].size());
        std::vector<std::optional<std::size_t>> theirsOfBase(positions[sdBase].size());
        std::vector<std::optional<std::size_t>> theirsOfOurs(positions[sdOurs].size());
        for (const TPairing::TPair& pair : ours.Pairs)
            baseOfOurs[pair.New] = pair.Old;
        for (const TPairing::TPair& pair : theirs.Pairs)
            theirsOfBase[pair.Old] = pair.New;
        QStringList oursAdded, theirsAdded;
        for (const std::size_t j : ours.OnlyNew)
            oursAdded << known[sdOurs].Names[static_cast<qsizetype>(j)];
        for (const std::size_t j : theirs.OnlyNew)
            theirsAdded << known[sdTheirs].Names[static_cast<qsizetype>(j)];
        // Additions made on both sides are paired by name, so both become one entry with no base.
        const TPairing added = PairByName(oursAdded, theirsAdded);
        for (const TPairing::TPair& pair : added.Pairs)
            theirsOfOurs[ours.OnlyNew[pair.Old]] = theirs.OnlyNew[pair.New];

        const auto add = [&](std::optional<std::size_t> base, std::optional<std::size_t> mine,
                             std::optional<std::size_t> their) {
            TEntry& entry = entries.emplace_back();
            entry.SwotType = swotType;
            if (base)
                entry.At[sdBase] = positions[sdBase][*base];
            if (mine)
                entry.At[sdOurs] = positions[sdOurs][*mine];
            if (their)
                entry.At[sdTheirs] = positions[sdTheirs][*their];
        };
        // Our entries in our order. One with a base takes their match through the base, and an
        // addition takes its paired addition.
        for (std::size_t j = 0; j < positions[sdOurs].size(); ++j) {
            const std::optional<std::size_t> base = baseOfOurs[j];
            add(base, j, base ? theirsOfBase[*base] : theirsOfOurs[j]);
        }
        // Base entries we lack, with theirs where they kept them. An entry with only a base is
        // never present.
        for (const std::size_t i : ours.OnlyOld)
            add(i, std::nullopt, theirsOfBase[i]);
        // Their additions that matched none of ours, in their order.
        for (const std::size_t k : added.OnlyNew)
            add(std::nullopt, std::nullopt, theirs.OnlyNew[k]);
    }

    void PairFactors() {
        // Pairing type by type lets a factor pair only with factors of its own type, and places
        // the entries in FFactors grouped by type.
        for (const std::int32_t type : {stStrength, stWeakness, stOpportunity, stThreat}) {
            std::array<std::vector<std::int32_t>, 3> positions;
            for (const TSide side : {sdBase, sdOurs, sdTheirs})
                positions[side] = PositionsOfType(Side(side), type);
            PairEntries3(FFactors, type, positions,
                         [&](TSide side) { return FactorEntries(Side(side), positions[side]); });
        }
        // A position keeps -1 when its type is none of the four, and KeyOf then drops any coupling
        // naming it.
        for (const TSide side : {sdBase, sdOurs, sdTheirs})
            FFactorOf[side].assign(Side(side).Items.size(), -1);
        for (std::size_t e = 0; e < FFactors.size(); ++e)
            for (const TSide side : {sdBase, sdOurs, sdTheirs})
                if (const auto at = FFactors[e].At[side])
                    FFactorOf[side][static_cast<std::size_t>(*at)] = static_cast<int>(e);
    }

    // Every conclusion takes part, since conclusions have no type.
    void PairGuidelines() {
        std::array<std::vector<std::int32_t>, 3> positions;
        for (const TSide side : {sdBase, sdOurs, sdTheirs})
            for (std::size_t g = 0; g < Side(side).Guidelines.size(); ++g)
                positions[side].push_back(static_cast<std::int32_t>(g));
        PairEntries3(FGuidelines, 0, positions,
                     [&](TSide side) { return GuidelineEntries(Side(side)); });
    }

    // Each version's couplings by conclusion, and the factors that gained
    // a coupling on each side: a change of theirs as much as a new mark.
    void ReadCouplings() {
        for (const TSide side : {sdBase, sdOurs, sdTheirs}) {
            // One set of couplings per conclusion entry and side; empty for the versions lacking
            // the conclusion.
            FCouplings[side].resize(FGuidelines.size());
            FGained[side].assign(FFactors.size(), false);
        }
        for (std::size_t g = 0; g < FGuidelines.size(); ++g)
            for (const TSide side : {sdBase, sdOurs, sdTheirs}) {
                const auto at = FGuidelines[g].At[side];
                if (!at)
                    continue;
                for (const TTOWSCouple& couple : Side(side).Guidelines[*at]->Couples)
                    if (const auto key = KeyOf(side, couple))
                        FCouplings[side][g].Add(*key);
            }
        // A side holding a coupling more often than base marks both factors of the coupling as
        // changed on that side. Base once, ours twice marks both for ours.
        for (std::size_t g = 0; g < FGuidelines.size(); ++g)
            for (const TSide side : {sdOurs, sdTheirs})
                for (const auto& [key, count] : FCouplings[side][g].Counts)
                    if (count > FCouplings[sdBase][g].Count(key))
                        FGained[side][key.first] = FGained[side][key.second] = true;
    }

    // The coupling of a record as entries; none for a record naming no
    // factor of a known type.
    std::optional<TKey> KeyOf(TSide side, const TTOWSCouple& couple) const {
        // A record naming a position outside Items, or a factor that has no entry, gives no key.
        if (!Side(side).IsValidPosition(couple.Index1) ||
            !Side(side).IsValidPosition(couple.Index2))
            return std::nullopt;
        const TKey key{FFactorOf[side][static_cast<std::size_t>(couple.Index1)],
                       FFactorOf[side][static_cast<std::size_t>(couple.Index2)]};
        if (key.first < 0 || key.second < 0)
            return std::nullopt;
        return key;
    }

    // The entry must exist in that version; the same holds for Guideline.
    const TTOWSItem& Factor(const TEntry& entry, TSide side) const {
        return *Side(side).Items[static_cast<std::size_t>(*entry.At[side])];
    }

    const TGuideline& Guideline(const TEntry& entry, TSide side) const {
        return *Side(side).Guidelines[static_cast<std::size_t>(*entry.At[side])];
    }

    // The name the conflicts give the entry: the one both sides started
    // from, where there is one.
    template <typename TGet> QString EntryName(const TEntry& entry, TGet item) const {
        // Base is tried first, then ours, then theirs.
        for (const TSide side : {sdBase, sdOurs, sdTheirs})
            if (entry.At[side])
                return item(entry, side).Name.trimmed();
        return {};
    }

    QString FactorEntry(const TEntry& entry) const {
        return FillTemplate(LoadStr(EntryMessage(entry.SwotType)),
                            EntryName(entry, [this](const TEntry& e, TSide side) -> const TItem& {
                                return Factor(e, side);
                            }));
    }

    QString GuidelineEntry(const TEntry& entry) const {
        return FillTemplate(LoadStr(StrMergeConclusion),
                            EntryName(entry, [this](const TEntry& e, TSide side) -> const TItem& {
                                return Guideline(e, side);
                            }));
    }

    // Whether an entry of base and the side is present: removed on the
    // other side, it stays only when this side changed it and the conflict
    // keeps it.
    bool DecidePresence(TEntry& entry, bool changedOurs, bool changedTheirs, const QString& name) {
        // An entry lacking a base, or on both sides, needs no decision. Removed on one side, it
        // goes without a conflict unless the side keeping it changed it. A conflict keeps our
        // outcome by default: our changed entry stays, and one we removed stays gone unless theirs
        // is chosen.
        const bool base = entry.At[sdBase].has_value();
        const bool ours = entry.At[sdOurs].has_value();
        const bool theirs = entry.At[sdTheirs].has_value();
        // Used where only one side has the entry; present entries always have this side.
        entry.Source = ours ? sdOurs : sdTheirs;
        if (!base || (ours && theirs))
            return ours || theirs;
        if (ours)
            return changedOurs &&
                   !Conflict(name, {}, LoadStr(StrMergeChanged), LoadStr(StrMergeRemoved));
        if (theirs)
            return changedTheirs &&
                   Conflict(name, {}, LoadStr(StrMergeRemoved), LoadStr(StrMergeChanged));
        return false;
    }

    bool FactorChanged(const TEntry& entry, std::size_t e, TSide side) const {
        const TTOWSItem& before = Factor(entry, sdBase);
        const TTOWSItem& after = Factor(entry, side);
        return FGained[side][e] || before.Name != after.Name || before.Mark != after.Mark ||
               !SameComments(before.Comments, after.Comments);
    }

    void DecideFactors() {
        // An entry whose presence caused a conflict is marked by comparing the conflict count
        // before and after its decision.
        FSurely.assign(FFactors.size(), true);
        for (std::size_t e = 0; e < FFactors.size(); ++e) {
            TEntry& entry = FFactors[e];
            const bool base = entry.At[sdBase].has_value();
            const std::size_t conflicts = FConflicts.size();
            entry.Present =
                DecidePresence(entry, base && entry.At[sdOurs] && FactorChanged(entry, e, sdOurs),
                               base && entry.At[sdTheirs] && FactorChanged(entry, e, sdTheirs),
                               FactorEntry(entry));
            FSurely[e] = FConflicts.size() == conflicts;
        }
    }

    bool GuidelineChanged(const TEntry& entry, std::size_t g, TSide side) const {
        const TGuideline& before = Guideline(entry, sdBase);
        const TGuideline& after = Guideline(entry, side);
        // Couplings are compared as counts per key, so records that only moved within the
        // conclusion are no change.
        return before.Name != after.Name || !SameComments(before.Comments, after.Comments) ||
               FCouplings[sdBase][g].Counts != FCouplings[side][g].Counts;
    }

    void DecideGuidelines() {
        for (std::size_t g = 0; g < FGuidelines.size(); ++g) {
            TEntry& entry = FGuidelines[g];
            const bool base = entry.At[sdBase].has_value();
            entry.Present = DecidePresence(
                entry, base && entry.At[sdOurs] && GuidelineChanged(entry, g, sdOurs),
                base && entry.At[sdTheirs] && GuidelineChanged(entry, g, sdTheirs),
                GuidelineEntry(entry));
        }
    }

    // The present entries in our order, with theirs that we lack after the
    // entry that precedes each in their version.
    static std::vector<int> Order(const std::vector<TEntry>& entries, const std::vector<int>& ours,
                                  const std::vector<int>& theirs) {
        // With ours [A, B] and theirs [A, C, B, D], where C and D are theirs alone, the result is
        // A, C, B, D. C goes before B, the place after A, and D goes at the end after B is met.
        std::list<int> order;
        std::unordered_map<int, std::list<int>::iterator> placed;
        for (const int e : ours)
            if (entries[static_cast<std::size_t>(e)].Present)
                placed[e] = order.insert(order.end(), e);
        auto next = order.begin();
        for (const int e : theirs) {
            if (const auto found = placed.find(e); found != placed.end()) {
                next = std::next(found->second);
            } else if (entries[static_cast<std::size_t>(e)].Present) {
                const auto at = order.insert(next, e);
                placed[e] = at;
                next = std::next(at);
            }
        }
        return {order.begin(), order.end()};
    }

    template <typename TGet>
    static std::vector<int> EntriesInOrder(std::size_t count, TGet entryAt) {
        std::vector<int> order;
        for (std::size_t at = 0; at < count; ++at)
            if (const int e = entryAt(at); e >= 0)
                order.push_back(e);
        return order;
    }

    void BuildItems(TProject& merged) {
        const auto sideOrder = [this](TSide side) {
            return EntriesInOrder(Side(side).Items.size(),
                                  [&](std::size_t at) { return FFactorOf[side][at]; });
        };
        // Items come in the merged order, so ResultPosition counts up from 0.
        for (const int e : Order(FFactors, sideOrder(sdOurs), sideOrder(sdTheirs))) {
            TEntry& entry = FFactors[static_cast<std::size_t>(e)];
            entry.ResultPosition = static_cast<std::int32_t>(merged.Items.size());
            auto item = std::make_unique<TTOWSItem>();
            item->SwotType = entry.SwotType;
            // Read before the branch. The entry is present, so its Source side has it.
            const TTOWSItem& source = Factor(entry, entry.Source);
            if (entry.At[sdOurs] && entry.At[sdTheirs]) {
                const TTOWSItem& ours = Factor(entry, sdOurs);
                const TTOWSItem& theirs = Factor(entry, sdTheirs);
                std::optional<QString> baseName;
                std::optional<std::int32_t> baseMark;
                std::optional<QStringList> baseComments;
                // Without a base, having been added on both sides, each field differing between
                // the sides is a conflict.
                if (entry.At[sdBase]) {
                    const TTOWSItem& base = Factor(entry, sdBase);
                    baseName = base.Name;
                    baseMark = base.Mark;
                    baseComments = base.Comments;
                }
                const QString name = FactorEntry(entry);
                item->Name =
                    Merge3(baseName, ours.Name, theirs.Name, name, LoadStr(StrMergeName), Quoted);
                item->Mark = Merge3(baseMark, ours.Mark, theirs.Mark, name, LoadStr(StrMergeMark),
                                    [](std::int32_t mark) { return QString::number(mark); });
                item->Comments = Merge3(baseComments, ours.Comments, theirs.Comments, name,
                                        LoadStr(StrMergeComment), CommentValue, SameComments);
            } else {
                item->Name = source.Name;
                item->Mark = source.Mark;
                item->Comments = source.Comments;
            }
            merged.Items.push_back(std::move(item));
        }
    }

    QString CouplingPart(const TKey& key) const {
        const auto name = [this](int e) {
            const TEntry& entry = FFactors[static_cast<std::size_t>(e)];
            return EntryName(entry, [this](const TEntry& f, TSide side) -> const TItem& {
                return Factor(f, side);
            });
        };
        return FillTemplate(LoadStr(StrMergeCoupling), name(key.first), name(key.second));
    }

    // How many records of the conclusion hold each coupling, in the order
    // of ours, then theirs.
    std::vector<std::pair<TKey, int>> MergeCouplings(const TEntry& entry, std::size_t g,
                                                     const QString& name) {
        const TCouplings& base = FCouplings[sdBase][g];
        const TCouplings& ours = FCouplings[sdOurs][g];
        const TCouplings& theirs = FCouplings[sdTheirs][g];
        std::vector<TKey> keys = ours.Order;
        for (const TKey& key : theirs.Order)
            if (ours.Count(key) == 0)
                keys.push_back(key);
        std::vector<std::pair<TKey, int>> counts;
        for (const TKey& key : keys) {
            int count = 0;
            const TEntry& internal = FFactors[static_cast<std::size_t>(key.first)];
            const TEntry& external = FFactors[static_cast<std::size_t>(key.second)];
            if (!entry.At[sdTheirs])
                count = ours.Count(key);
            else if (!entry.At[sdOurs])
                count = theirs.Count(key);
            else if (FSurely[static_cast<std::size_t>(key.first)] &&
                     FSurely[static_cast<std::size_t>(key.second)])
                count = Merge3<int>(base.Count(key), ours.Count(key), theirs.Count(key), name,
                                    CouplingPart(key), LinkedValue);
            else
                // The factor's own conflict decides: a factor kept from their
                // version brings their couplings.
                count = internal.At[sdOurs] && external.At[sdOurs] ? ours.Count(key)
                                                                   : theirs.Count(key);
            counts.emplace_back(key, count);
        }
        return counts;
    }

    void BuildGuidelines(TProject& merged) {
        std::vector<int> ours(Side(sdOurs).Guidelines.size());
        std::vector<int> theirs(Side(sdTheirs).Guidelines.size());
        for (std::size_t g = 0; g < FGuidelines.size(); ++g) {
            if (const auto at = FGuidelines[g].At[sdOurs])
                ours[static_cast<std::size_t>(*at)] = static_cast<int>(g);
            if (const auto at = FGuidelines[g].At[sdTheirs])
                theirs[static_cast<std::size_t>(*at)] = static_cast<int>(g);
        }
        for (const int g : Order(FGuidelines, ours, theirs)) {
            const TEntry& entry = FGuidelines[static_cast<std::size_t>(g)];
            auto guideline = std::make_unique<TGuideline>();
            const QString name = GuidelineEntry(entry);
            if (entry.At[sdOurs] && entry.At[sdTheirs]) {
                const TGuideline& mine = Guideline(entry, sdOurs);
                const TGuideline& their = Guideline(entry, sdTheirs);
                std::optional<QString> baseName;
                std::optional<QStringList> baseComments;
                if (entry.At[sdBase]) {
                    baseName = Guideline(entry, sdBase).Name;
                    baseComments = Guideline(entry, sdBase).Comments;
                }
                guideline->Name =
                    Merge3(baseName, mine.Name, their.Name, name, LoadStr(StrMergeName), Quoted);
                guideline->Comments = Merge3(baseComments, mine.Comments, their.Comments, name,
                                             LoadStr(StrMergeComment), CommentValue, SameComments);
            } else {
                const TGuideline& source = Guideline(entry, entry.Source);
                guideline->Name = source.Name;
                guideline->Comments = source.Comments;
            }
            const std::vector<std::pair<TKey, int>> counts =
                MergeCouplings(entry, static_cast<std::size_t>(g), name);
            // Records in our order, then theirs, as many as merged.
            std::map<TKey, int> left(counts.begin(), counts.end());
            for (const TSide side : {sdOurs, sdTheirs}) {
                const auto at = entry.At[side];
                if (!at)
                    continue;
                for (const TTOWSCouple& couple : Side(side).Guidelines[*at]->Couples) {
                    const auto key = KeyOf(side, couple);
                    if (!key)
                        continue;
                    const TEntry& internal = FFactors[static_cast<std::size_t>(key->first)];
                    const TEntry& external = FFactors[static_cast<std::size_t>(key->second)];
                    int& count = left[*key];
                    // A record whose factor was not kept is skipped without using up the count.
                    if (count == 0 || !internal.Present || !external.Present)
                        continue;
                    --count;
                    // Both factors are present, so BuildItems already gave them their result
                    // positions.
                    guideline->Couples.push_back(
                        {internal.ResultPosition, external.ResultPosition});
                }
            }
            merged.Guidelines.push_back(std::move(guideline));
        }
    }

    // Indexed by TSide.
    std::array<const TProject*, 3> FSides;
    const std::vector<bool>& FTakeTheirs;
    std::vector<TMergeConflict> FConflicts;
    std::vector<TEntry> FFactors;
    std::vector<TEntry> FGuidelines;
    // The factor entry of each position of Items, by side.
    std::array<std::vector<int>, 3> FFactorOf;
    // By side, the couplings of each conclusion entry.
    std::array<std::vector<TCouplings>, 3> FCouplings;
    // By side and factor entry: whether the factor gained a coupling on that side, which counts as
    // a change in FactorChanged.
    std::array<std::vector<bool>, 3> FGained;
    // Whether a factor's presence holds whatever the choices: couplings
    // with a factor whose presence is in conflict follow that conflict.
    std::vector<bool> FSurely;
};

} // namespace

QString TMergeConflict::Line() const {
    const QString values = FillTemplate(LoadStr(StrMergeValues), Ours, Theirs);
    // A presence conflict or heading has an empty part, and its line shows the values alone.
    return FillTemplate(LoadStr(StrMergeConflict), Entry,
                        Part.isEmpty() ? values : Part + QLatin1Char(' ') + values);
}

TMergeResult MergeProjects(const TProject& base, const TProject& ours, const TProject& theirs,
                           const std::vector<bool>& takeTheirs) {
    // The merger lives only for this call, over which the versions and answers stay alive.
    return TMerger(base, ours, theirs, takeTheirs).Run();
}

QStringList ConflictedCopies(const QString& projectPath) {
    const QFileInfo project(projectPath);
    const QString suffix = QStringLiteral(".swot");
    // Only a name ending in ".swot", in any case, has copies to look for.
    if (!project.fileName().endsWith(suffix, Qt::CaseInsensitive))
        return {};
    // The base name is escaped so that its characters match literally in the pattern.
    const QString name = QRegularExpression::escape(project.fileName().chopped(suffix.size()));
    // Matches the name followed by a parenthesised part containing "conflicted copy", or by
    // ".sync-conflict-" with eight digits, six digits and a word, and then ".swot" in either case.
    const QRegularExpression copy(
        QStringLiteral(R"(^%1(?: \(.*conflicted copy.*\)|\.sync-conflict-\d{8}-\d{6}-\w+)\.swot$)")
            .arg(name),
        QRegularExpression::CaseInsensitiveOption);
    QStringList copies;
    const QDir folder = project.dir();
    // Only files are listed, sorted by name, so the copies come in name order.
    for (const QString& entry : folder.entryList(QDir::Files, QDir::Name))
        if (copy.match(entry).hasMatch())
            copies << folder.filePath(entry);
    return copies;
}
