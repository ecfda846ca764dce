#pragma once

#include "model/UntClassProject.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// The journal of a project's history: each step, as it is made, in the terms
// of what it did to the project, so that the steps a recovery copy does not
// hold yet can be replayed onto it. A step is a few bytes, whatever the size
// of the project; only the base of a journal holds a whole project.

// What a journal starts from when no recovery copy holds the work: the
// project as it is now, with the file it belongs to (none for a new
// document) and the file it is a read-only copy of.
QByteArray BaseStep(const TProject& project, const std::optional<QString>& origin,
                    const std::optional<QString>& copyOf);

QByteArray FactorSetStep(std::int32_t position, const TTOWSItem& factor);
QByteArray FactorAddedStep(const TTOWSItem& factor);
// The factor at the position deleted with the records that named it.
QByteArray FactorDeletedStep(std::int32_t position);
// What the deletion took, given back.
QByteArray FactorRestoredStep(const TItemDeletion& deletion);
// The name and comments of the conclusion at the position.
QByteArray GuidelineSetStep(int position, const TGuideline& guideline);
QByteArray GuidelineInsertedStep(int position, const TGuideline& guideline);
QByteArray GuidelineDeletedStep(int position);
QByteArray GuidelinesSwappedStep(int first, int second);
QByteArray CoupleInsertedStep(int guideline, std::size_t place, TTOWSCouple couple);
QByteArray CoupleRemovedStep(int guideline, std::size_t place);
// The title, comments and headings.
QByteArray PropertiesStep(const TProject& project);
// Everything but the file, as a merge or a reading again does it.
QByteArray ProjectReplacedStep(const TProject& project);

// A journal's steps in the order they were made, each with its number.
class TJournal {
public:
    // Appends a step to the bytes of a journal.
    static void Append(QByteArray& journal, std::uint64_t number, const QByteArray& step);

    // The work of the journal's bytes, from the copy holding the steps up to
    // copied (none: from the journal's own base), through every step after it
    // that follows on; what a killed program left half written ends it. None
    // when there is nothing to start from.
    struct TReplayed {
        std::unique_ptr<TProject> Project;
        std::optional<QString> Origin;
        std::optional<QString> CopyOf;
        // The number of the last step the project holds.
        std::uint64_t Steps = 0;
    };
    static std::optional<TReplayed> Replay(const QByteArray& journal,
                                           std::unique_ptr<TProject> copy, std::uint64_t copied);
};
