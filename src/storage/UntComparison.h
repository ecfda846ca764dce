#pragma once

#include "model/UntClassProject.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// What changed between two versions of an analysis, as docs/comparison.md
// tells: factors are the same factor when they have the same type and name,
// conclusions when they have the same name; blanks at the ends of a name do
// not count, and namesakes pair in the order of their positions. Of those left
// over, an older and a newer one are the same one renamed when their comments
// say the same or their names are alike.

enum class TDifference { Added, Removed, Changed, Renamed };

// A coupling as both versions can name it: its two factors' names, the
// internal factor first.
struct TNamedCoupling {
    QString Internal;
    QString External;

    friend bool operator==(const TNamedCoupling&, const TNamedCoupling&) = default;
};

// The plain text of a comment in each version, paragraphs ending lines.
struct TCommentChange {
    QString Old, New;

    friend bool operator==(const TCommentChange&, const TCommentChange&) = default;
};

struct TFactorDifference {
    std::int32_t SwotType = 0;
    // The newer name; a removed factor's older one.
    QString Name;
    TDifference Change = TDifference::Changed;
    // Of a renamed factor, its older name.
    QString OldName;
    // The positions in Items and the marks of each side that has the factor.
    std::optional<std::int32_t> OldPosition, NewPosition;
    std::optional<std::int32_t> OldMark, NewMark;
    // Of a changed or renamed factor whose comment's text differs,
    // formatting aside.
    std::optional<TCommentChange> Comment;

    bool Paired() const { return Change == TDifference::Changed || Change == TDifference::Renamed; }
    bool MarkChanged() const { return Paired() && OldMark != NewMark; }
    bool CommentChanged() const { return Comment.has_value(); }
};

// A factor whose importance mark changed, as a conclusion that holds it in
// both versions tells why its weight moved.
struct TMarkChange {
    QString Factor;
    std::int32_t Old = 0, New = 0;

    friend bool operator==(const TMarkChange&, const TMarkChange&) = default;
};

struct TGuidelineDifference {
    QString Name;
    TDifference Change = TDifference::Changed;
    QString OldName;
    // The positions in Guidelines and the weights of each side that has it.
    std::optional<std::size_t> OldPosition, NewPosition;
    std::optional<std::int64_t> OldWeight, NewWeight;
    // The couplings only the newer version holds, in its order, and those
    // only the older one holds, in the older order; a coupling held twice on
    // one side and once on the other is one of them. An added conclusion
    // gains all its couplings, a removed one loses all.
    std::vector<TNamedCoupling> CouplingsGained, CouplingsLost;
    // Of a renamed or changed conclusion whose weight differs: the factors of
    // couplings it holds in both versions whose marks changed, in the order
    // of its newer records.
    std::vector<TMarkChange> MarkChanges;
    std::optional<TCommentChange> Comment;

    bool Paired() const { return Change == TDifference::Changed || Change == TDifference::Renamed; }
    bool WeightChanged() const { return Paired() && OldWeight != NewWeight; }
    bool CommentChanged() const { return Comment.has_value(); }
};

// One side of the comparison as the outputs name it.
struct TComparedVersion {
    // The file the version was read from; none for a project no file holds.
    std::optional<QString> File;
    QString Title;
    // The weights of the four strategy quadrants, in the order of AllCouplingKinds.
    std::array<std::int64_t, std::size(AllCouplingKinds)> QuadrantWeights{};
};

struct THeadingChange {
    int Number = 0;
    QString Old, New;

    friend bool operator==(const THeadingChange&, const THeadingChange&) = default;
};

// How many entries of a kind changed each way.
struct TChangeCounts {
    int Added = 0, Removed = 0, Renamed = 0, Changed = 0;

    friend bool operator==(const TChangeCounts&, const TChangeCounts&) = default;
};

struct TComparison {
    TComparedVersion Old, New;
    // The headings of the newer version, under which the outputs list the
    // differences.
    TLabels Headings;
    // The project's own comment, when its text changed, and the headings
    // whose text changed, by number.
    std::optional<TCommentChange> ProjectComment;
    std::vector<THeadingChange> HeadingChanges;
    // By type, from strengths to threats; in each type the added factors in
    // the newer order, the removed ones in the older order, then the renamed
    // and changed ones in the newer order. Factors of no known type are not
    // compared.
    std::vector<TFactorDifference> Factors;
    // The added, removed, renamed and changed conclusions, ordered likewise.
    std::vector<TGuidelineDifference> Guidelines;

    bool TitleChanged() const { return Old.Title != New.Title; }
    bool ProjectChanged() const {
        return TitleChanged() || ProjectComment || !HeadingChanges.empty();
    }
    bool NoDifference() const { return Factors.empty() && Guidelines.empty() && !ProjectChanged(); }
    TChangeCounts FactorCounts() const;
    TChangeCounts GuidelineCounts() const;
};

// The differences between the older and the newer version, and the titles and
// quadrant weights of both. The files are for the caller to name.
TComparison CompareProjects(const TProject& older, const TProject& newer);

// Older and newer entries taken for the same one. Indices are into the two
// lists.
struct TPairing {
    struct TPair {
        std::size_t Old, New;
        bool Renamed;
    };
    // Ascending in the newer list.
    std::vector<TPair> Pairs;
    std::vector<std::size_t> OnlyOld, OnlyNew;
};

// What a version's entries are known by: their names, blanks at the ends
// aside, and the plain text of their comments.
struct TEntries {
    QStringList Names;
    QStringList Comments;
};

TEntries FactorEntries(const TProject& project, const std::vector<std::int32_t>& positions);
TEntries GuidelineEntries(const TProject& project);

// Namesakes paired in order: the k-th of a name in the older list with the
// k-th of the same name in the newer one.
TPairing PairByName(const QStringList& olderNames, const QStringList& newerNames);
// Pairs by name, then pairs the rest as renamed, the best scores first; ties
// by the older position, then the newer one.
TPairing PairEntries(const TEntries& older, const TEntries& newer);

// A piece of a text changed word by word.
enum class TWordChange { Kept, Removed, Added };
struct TWordPiece {
    TWordChange Change;
    QString Text;

    friend bool operator==(const TWordPiece&, const TWordPiece&) = default;
};

// The older text turned into the newer one: the words kept, removed and
// added, in order, what was removed before what replaced it; blanks and
// punctuation count as words. Texts too long to compare word by word are one
// removed and one added piece.
std::vector<TWordPiece> WordDifference(const QString& older, const QString& newer);

// How alike two names are, from 0 to 1: 1 less their edit distance over the
// length of the longer, blanks at the ends aside and case folded. Below
// floor, the result is only known to be below it.
double NameLikeness(const QString& older, const QString& newer, double floor = 0);
