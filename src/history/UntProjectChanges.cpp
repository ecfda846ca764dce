/*
 * Implements each project change as a QUndoCommand that edits the document's project in place,
 * hands the journal its step and then has the document emit Changed. Edits keep the other state
 * and swap it with the project's, so one Swap serves both redo and undo. Additions and deletions
 * move the owned object between the project and the command. The factory functions at the end
 * build the commands, return null for edits, property changes and unlinks that would change
 * nothing, and take each step's name from a string template filled with shortened user text.
 */
#include "history/UntProjectChanges.h"

#include "model/UntStrings.h"
#include "storage/UntJournal.h"
#include "storage/UntRtf.h"
#include "storage/UntUtils.h"

#include <algorithm>

TProjectChange::TProjectChange(TDocument& document, const QString& text) : FDocument(document) {
    setText(text);
}

void TProjectChange::Tell(TChangeScope scope, int guideline) const {
    emit FDocument.Changed({scope, guideline});
}

namespace {

// Steps are named with the user's texts cut short, so that the Edit menu
// keeps a sensible width.
constexpr qsizetype LongestInStep = 50;

// A text longer than longest keeps longest-1 characters and an ellipsis, so it ends up exactly
// longest long: 60 characters against a limit of 50 become 49 plus the ellipsis.
QString Shortened(const QString& text, qsizetype longest) {
    return text.size() > longest ? text.left(longest - 1) + QChar(0x2026) : text;
}

// A user's text in a step's name: its ampersands doubled, or the menu would
// take them for mnemonics.
QString StepText(const QString& text) {
    // Cutting comes first, so each doubled ampersand can take the name past the limit by one
    // character.
    return Shortened(text, LongestInStep).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The step's name, as the Undo and Redo commands show it.
QString Describe(int id, const QString& first, const QString& second = {}) {
    return FillTemplate(LoadStr(id), StepText(first), StepText(second));
}

// The last conclusion, or none.
int LastGuideline(const TProject& project) {
    // An empty list gives -1, which Tell passes on as no conclusion to make current.
    return static_cast<int>(project.Guidelines.size()) - 1;
}

class TAddFactor final : public TProjectChange {
public:
    TAddFactor(TDocument& document, std::unique_ptr<TTOWSItem> factor)
        : TProjectChange(document, Describe(StrChangeAdd, factor->Name)),
          FFactor(std::move(factor)) {}

    // On a redo after an undo, FFactor holds the object that undo took back, so the same factor
    // returns.
    void redo() override {
        Project().Items.push_back(std::move(FFactor));
        Journal([this] { return FactorAddedStep(*Project().Items.back()); });
        Tell(TChangeScope::Factors);
    }

    void undo() override {
        // The added factor is still last, since every later change has been undone first; after
        // pop_back, Items.size() is the position it had.
        FFactor = std::move(Project().Items.back());
        Project().Items.pop_back();
        Journal([this] {
            return FactorDeletedStep(static_cast<std::int32_t>(Project().Items.size()));
        });
        Tell(TChangeScope::Factors);
    }

private:
    std::unique_ptr<TTOWSItem> FFactor;
};

// Redo and undo alike swap what the factor holds with the other state.
class TEditFactor final : public TProjectChange {
public:
    // The step's name uses the factor's name before the edit; FOther starts as a copy of edited.
    TEditFactor(TDocument& document, std::int32_t position, const TTOWSItem& edited)
        : TProjectChange(
              document,
              Describe(StrChangeEdit,
                       document.Project().Items[static_cast<std::size_t>(position)]->Name)),
          FPosition(position), FOther(edited) {}

    void redo() override { Swap(); }
    void undo() override { Swap(); }

private:
    // Only name, mark and comments trade places, so the factor's other fields stay as they are;
    // after redo FOther holds the old values, after undo the edited ones again.
    void Swap() {
        TTOWSItem& factor = *Project().Items[static_cast<std::size_t>(FPosition)];
        std::swap(factor.Name, FOther.Name);
        std::swap(factor.Mark, FOther.Mark);
        std::swap(factor.Comments, FOther.Comments);
        // The journal takes the factor's whole new state, which fits redo and undo alike.
        Journal([&] { return FactorSetStep(FPosition, factor); });
        Tell(TChangeScope::Factors);
    }

    std::int32_t FPosition;
    TTOWSItem FOther;
};

class TDeleteFactor final : public TProjectChange {
public:
    // The constructor reads the name at position, so position must lie within Items.
    TDeleteFactor(TDocument& document, std::int32_t position)
        : TProjectChange(
              document,
              Describe(StrChangeDelete,
                       document.Project().Items[static_cast<std::size_t>(position)]->Name)),
          FPosition(position) {}

    void redo() override {
        // DeleteItem's result is kept until undo, which hands it to RestoreItem.
        FDeletion = Project().DeleteItem(FPosition);
        Journal([this] { return FactorDeletedStep(FPosition); });
        Tell(TChangeScope::Factors);
    }

    void undo() override {
        // Made while the deletion is at hand, handed on once the project
        // holds what it gave back.
        const QByteArray restored = Journalling() ? FactorRestoredStep(FDeletion) : QByteArray();
        Project().RestoreItem(std::move(FDeletion));
        Journal([&] { return restored; });
        Tell(TChangeScope::Factors);
    }

private:
    std::int32_t FPosition;
    TItemDeletion FDeletion;
};

class TAddGuideline final : public TProjectChange {
public:
    TAddGuideline(TDocument& document, std::unique_ptr<TGuideline> guideline)
        : TProjectChange(document, Describe(StrChangeAdd, guideline->Name)),
          FGuideline(std::move(guideline)) {}

    void redo() override {
        Project().Guidelines.push_back(std::move(FGuideline));
        Journal([this] {
            // After push_back, LastGuideline is the new conclusion's position.
            return GuidelineInsertedStep(LastGuideline(Project()), *Project().Guidelines.back());
        });
        Tell(TChangeScope::Conclusions, LastGuideline(Project()));
    }

    void undo() override {
        FGuideline = std::move(Project().Guidelines.back());
        Project().Guidelines.pop_back();
        // The removed conclusion stood one past the new last: with three conclusions, undo leaves
        // two and the step deletes position 2.
        Journal([this] { return GuidelineDeletedStep(LastGuideline(Project()) + 1); });
        // The conclusion before becomes current, or none (-1) once the list is empty.
        Tell(TChangeScope::Conclusions, LastGuideline(Project()));
    }

private:
    std::unique_ptr<TGuideline> FGuideline;
};

class TEditGuideline final : public TProjectChange {
public:
    TEditGuideline(TDocument& document, int position, const TGuideline& edited)
        : TProjectChange(
              document,
              Describe(StrChangeEdit,
                       document.Project().Guidelines[static_cast<std::size_t>(position)]->Name)),
          FPosition(position), FOther(edited) {}

    void redo() override { Swap(); }
    void undo() override { Swap(); }

private:
    void Swap() {
        TGuideline& guideline = *Project().Guidelines[static_cast<std::size_t>(FPosition)];
        std::swap(guideline.Name, FOther.Name);
        std::swap(guideline.Comments, FOther.Comments);
        Journal([&] { return GuidelineSetStep(FPosition, guideline); });
        Tell(TChangeScope::Conclusions, FPosition);
    }

    int FPosition;
    TGuideline FOther;
};

class TDeleteGuideline final : public TProjectChange {
public:
    TDeleteGuideline(TDocument& document, int position)
        : TProjectChange(
              document,
              Describe(StrChangeDelete,
                       document.Project().Guidelines[static_cast<std::size_t>(position)]->Name)),
          FPosition(position) {}

    // Current after the deletion: removing position 0 of three gives min(max(-1,0),1) = 0, the new
    // first; removing the only one gives min(0,-1) = -1, none.
    void redo() override {
        const auto at = Project().Guidelines.begin() + FPosition;
        // The owning pointer moves to FGuideline before erase, so the conclusion object outlives
        // its removal and undo puts back the same one.
        FGuideline = std::move(*at);
        Project().Guidelines.erase(at);
        Journal([this] { return GuidelineDeletedStep(FPosition); });
        // The conclusion before takes the place in the list.
        Tell(TChangeScope::Conclusions,
             std::min(std::max(FPosition - 1, 0), LastGuideline(Project())));
    }

    void undo() override {
        // Every later change has been undone, so inserting at FPosition gives the list its former
        // order.
        Project().Guidelines.insert(Project().Guidelines.begin() + FPosition,
                                    std::move(FGuideline));
        Journal([this] {
            return GuidelineInsertedStep(
                FPosition, *Project().Guidelines[static_cast<std::size_t>(FPosition)]);
        });
        Tell(TChangeScope::Conclusions, FPosition);
    }

private:
    int FPosition;
    std::unique_ptr<TGuideline> FGuideline;
};

class TMoveGuideline final : public TProjectChange {
public:
    TMoveGuideline(TDocument& document, int from, int to)
        : TProjectChange(
              document,
              Describe(StrChangeMove,
                       document.Project().Guidelines[static_cast<std::size_t>(from)]->Name)),
          FFrom(from), FTo(to) {}

    void redo() override {
        // Redo and undo make the same swap of owning pointers, so the move is its own inverse;
        // they differ only in which position becomes current. With from equal to to nothing
        // changes, yet a step is kept.
        std::swap(Project().Guidelines[static_cast<std::size_t>(FFrom)],
                  Project().Guidelines[static_cast<std::size_t>(FTo)]);
        Journal([this] { return GuidelinesSwappedStep(FFrom, FTo); });
        Tell(TChangeScope::Conclusions, FTo);
    }

    void undo() override {
        std::swap(Project().Guidelines[static_cast<std::size_t>(FFrom)],
                  Project().Guidelines[static_cast<std::size_t>(FTo)]);
        Journal([this] { return GuidelinesSwappedStep(FFrom, FTo); });
        Tell(TChangeScope::Conclusions, FFrom);
    }

private:
    int FFrom;
    int FTo;
};

// A link adds a record at the end; an unlink removes the first record of the
// coupling and gives it back at its place.
class TLink final : public TProjectChange {
public:
    TLink(TDocument& document, int guideline, TTOWSCouple couple, bool link, const QString& text)
        : TProjectChange(document, text), FGuideline(guideline), FCouple(couple), FLink(link) {}

    // Unlink removes the first equal record, so with duplicates the later ones stay; FPlace keeps
    // where it stood so that undo reinserts it there.
    void redo() override {
        std::vector<TTOWSCouple>& couples = Couples();
        if (FLink) {
            couples.push_back(FCouple);
            // After push_back the new record sits at size-1.
            Journal([&] { return CoupleInsertedStep(FGuideline, couples.size() - 1, FCouple); });
        } else {
            const auto found = std::ranges::find(couples, FCouple);
            FPlace = found - couples.begin();
            couples.erase(found);
            Journal(
                [this] { return CoupleRemovedStep(FGuideline, static_cast<std::size_t>(FPlace)); });
        }
        Tell(TChangeScope::Links, FGuideline);
    }

    void undo() override {
        std::vector<TTOWSCouple>& couples = Couples();
        if (FLink) {
            // The last record is the one redo appended, since later changes have been undone;
            // after pop_back, couples.size() is its position.
            couples.pop_back();
            Journal([&] { return CoupleRemovedStep(FGuideline, couples.size()); });
        } else {
            couples.insert(couples.begin() + FPlace, FCouple);
            Journal([this] {
                return CoupleInsertedStep(FGuideline, static_cast<std::size_t>(FPlace), FCouple);
            });
        }
        Tell(TChangeScope::Links, FGuideline);
    }

private:
    std::vector<TTOWSCouple>& Couples() const {
        return Project().Guidelines[static_cast<std::size_t>(FGuideline)]->Couples;
    }

    int FGuideline;
    TTOWSCouple FCouple;
    bool FLink;
    // Set by each unlink's redo and read by its undo; a link never uses it.
    std::ptrdiff_t FPlace = 0;
};

class TChangeProperties final : public TProjectChange {
public:
    TChangeProperties(TDocument& document, TProjectProperties properties)
        : TProjectChange(document, LoadStr(StrChangeProperties)), FOther(std::move(properties)) {}

    void redo() override { Swap(); }
    void undo() override { Swap(); }

private:
    // Title, comments and labels trade places with FOther; the journal then takes the properties
    // as the project now holds them.
    void Swap() {
        std::swap(Project().Title, FOther.Title);
        std::swap(Project().Comments, FOther.Comments);
        std::swap(Project().Labels, FOther.Labels);
        Journal([this] { return PropertiesStep(Project()); });
        Tell(TChangeScope::Properties);
    }

    TProjectProperties FOther;
};

class TReplaceProject final : public TProjectChange {
public:
    TReplaceProject(TDocument& document, std::unique_ptr<TProject> replacement, const QString& text)
        : TProjectChange(document, text), FOther(std::move(replacement)) {}

    void redo() override { Swap(); }
    void undo() override { Swap(); }

private:
    // Contents are swapped, not the project object, so references to the document's project still
    // reach the same object and fields outside these five, such as FileName, keep their values;
    // FOther holds the old contents while the replacement is applied.
    void Swap() {
        std::swap(Project().Title, FOther->Title);
        std::swap(Project().Comments, FOther->Comments);
        std::swap(Project().Labels, FOther->Labels);
        std::swap(Project().Items, FOther->Items);
        std::swap(Project().Guidelines, FOther->Guidelines);
        Journal([this] { return ProjectReplacedStep(Project()); });
        Tell(TChangeScope::Project);
    }

    std::unique_ptr<TProject> FOther;
};

} // namespace

std::unique_ptr<QUndoCommand> AddFactorChange(TDocument& document,
                                              std::unique_ptr<TTOWSItem> factor) {
    return std::make_unique<TAddFactor>(document, std::move(factor));
}

std::unique_ptr<QUndoCommand> EditFactorChange(TDocument& document, std::int32_t position,
                                               const TTOWSItem& edited) {
    // Returns null when name, mark and comments all match, so Apply keeps no step; position must
    // lie within Items.
    const TProject& project = document.Project();
    const TTOWSItem& factor = *project.Items[static_cast<std::size_t>(position)];
    if (factor.Name == edited.Name && factor.Mark == edited.Mark &&
        SameComments(factor.Comments, edited.Comments))
        return nullptr;
    return std::make_unique<TEditFactor>(document, position, edited);
}

std::unique_ptr<QUndoCommand> DeleteFactorChange(TDocument& document, std::int32_t position) {
    // No sameness check here: a deletion always gives a step.
    return std::make_unique<TDeleteFactor>(document, position);
}

std::unique_ptr<QUndoCommand> AddGuidelineChange(TDocument& document,
                                                 std::unique_ptr<TGuideline> guideline) {
    return std::make_unique<TAddGuideline>(document, std::move(guideline));
}

std::unique_ptr<QUndoCommand> EditGuidelineChange(TDocument& document, int position,
                                                  const TGuideline& edited) {
    // As for factors, without the mark: the same name and comments give null.
    const TProject& project = document.Project();
    const TGuideline& guideline = *project.Guidelines[static_cast<std::size_t>(position)];
    if (guideline.Name == edited.Name && SameComments(guideline.Comments, edited.Comments))
        return nullptr;
    return std::make_unique<TEditGuideline>(document, position, edited);
}

std::unique_ptr<QUndoCommand> DeleteGuidelineChange(TDocument& document, int position) {
    return std::make_unique<TDeleteGuideline>(document, position);
}

std::unique_ptr<QUndoCommand> MoveGuidelineChange(TDocument& document, int from, int to) {
    // Both from and to must lie within Guidelines, since the constructor and the swaps index them
    // unchecked.
    return std::make_unique<TMoveGuideline>(document, from, to);
}

std::unique_ptr<QUndoCommand> LinkChange(TDocument& document, int guideline, TTOWSCouple couple,
                                         bool link) {
    const TProject& project = document.Project();
    const TGuideline& conclusion = *project.Guidelines[static_cast<std::size_t>(guideline)];
    // Only an unlink is checked: a link is made even when the coupling is already there, and adds
    // a further record.
    if (!link && !conclusion.HasCouple(couple.Index1, couple.Index2))
        return nullptr;
    // Each name keeps at most (50-3)/2 = 23 characters, so both names with the separator take at
    // most 49; a position outside Items gives an empty coupling text.
    const QString coupling =
        project.IsValidPosition(couple.Index1) && project.IsValidPosition(couple.Index2)
            // Both names keep a part, and the whole fits a step's name.
            ? Shortened(project.Items[static_cast<std::size_t>(couple.Index1)]->Name,
                        (LongestInStep - 3) / 2) +
                  QStringLiteral(" / ") +
                  Shortened(project.Items[static_cast<std::size_t>(couple.Index2)]->Name,
                            (LongestInStep - 3) / 2)
            : QString();
    return std::make_unique<TLink>(
        document, guideline, couple, link,
        Describe(link ? StrChangeLink : StrChangeUnlink, coupling, conclusion.Name));
}

std::unique_ptr<QUndoCommand> PropertiesChange(TDocument& document, TProjectProperties properties) {
    const TProject& project = document.Project();
    bool same =
        project.Title == properties.Title && SameComments(project.Comments, properties.Comments);
    // Labels are compared by number from 1 to TLabels::Count, stopping at the first difference.
    for (int number = 1; number <= TLabels::Count && same; ++number)
        same = project.Labels.Value(number) == properties.Labels.Value(number);
    if (same)
        return nullptr;
    return std::make_unique<TChangeProperties>(document, std::move(properties));
}

std::unique_ptr<QUndoCommand> ReplaceProjectChange(TDocument& document,
                                                   std::unique_ptr<TProject> replacement,
                                                   const QString& text) {
    // Never null: a replacement always gives a step, even when it holds what the project already
    // has.
    return std::make_unique<TReplaceProject>(document, std::move(replacement), text);
}
