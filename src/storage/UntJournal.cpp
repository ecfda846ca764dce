/*
 * Encodes project edits as binary steps with QDataStream, appends them to a journal and replays a
 * journal onto a project. Each *Step function writes an operation code and its operands. Append
 * frames a step with its size and a sequence number. Replay walks the frames, skips those a given
 * copy already holds, and applies the rest in order through Apply. It stops at the first gap, cut
 * frame or step that does not fit. A Base step carries a whole project with its optional origin
 * and copy-of texts, and ProjectReplaced carries the same content without them.
 */
#include "storage/UntJournal.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringList>

namespace {

// These codes are stored in journals, so their values must not change and a new operation must go
// at the end; a code of zero matches no step, and Apply refuses it.
enum class TOperation : quint8 {
    Base = 1,
    FactorSet,
    FactorAdded,
    FactorDeleted,
    FactorRestored,
    GuidelineSet,
    GuidelineInserted,
    GuidelineDeleted,
    GuidelinesSwapped,
    CoupleInserted,
    CoupleRemoved,
    Properties,
    ProjectReplaced,
};

// A step's bytes, written in one go.
class TStepWriter {
public:
    // The code is written first, so each step's first byte is its operation; Replay reads that
    // byte to find Base steps.
    explicit TStepWriter(TOperation operation) : FStream(&FBytes, QIODevice::WriteOnly) {
        FStream << static_cast<quint8>(operation);
    }

    QDataStream& operator*() { return FStream; }
    // Callable only on an rvalue, so the bytes are taken once, after the step is complete.
    QByteArray Bytes() && { return std::move(FBytes); }

private:
    QByteArray FBytes;
    // Declared after FBytes, so the stream is built on an array that already exists.
    QDataStream FStream;
};

QDataStream& operator<<(QDataStream& out, const TTOWSCouple& couple) {
    return out << couple.Index1 << couple.Index2;
}

QDataStream& operator>>(QDataStream& in, TTOWSCouple& couple) {
    return in >> couple.Index1 >> couple.Index2;
}

QDataStream& operator<<(QDataStream& out, const TTOWSItem& factor) {
    return out << factor.Name << factor.Comments << factor.SwotType << factor.Mark;
}

QDataStream& operator>>(QDataStream& in, TTOWSItem& factor) {
    return in >> factor.Name >> factor.Comments >> factor.SwotType >> factor.Mark;
}

QDataStream& operator<<(QDataStream& out, const TGuideline& guideline) {
    // The couple count goes out as quint32, which the reader checks against the bytes left before
    // it resizes.
    out << guideline.Name << guideline.Comments << static_cast<quint32>(guideline.Couples.size());
    for (const TTOWSCouple& couple : guideline.Couples)
        out << couple;
    return out;
}

// Counts read from a journal are bounded by what the rest of it can hold, so
// that damage never makes a reader reserve without end.
bool Plausible(QDataStream& in, quint32 count, qint64 bytesEach) {
    // For a count of 1000 at 8 bytes each, 8000 bytes must remain; an earlier failed read also
    // fails the check, so its count is never trusted.
    return in.status() == QDataStream::Ok &&
           static_cast<qint64>(count) * bytesEach <= in.device()->bytesAvailable();
}

QDataStream& operator>>(QDataStream& in, TGuideline& guideline) {
    quint32 count = 0;
    in >> guideline.Name >> guideline.Comments >> count;
    // A bad count marks the stream corrupt, and nothing is resized.
    if (!Plausible(in, count, 8)) {
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    guideline.Couples.resize(count);
    for (TTOWSCouple& couple : guideline.Couples)
        in >> couple;
    return in;
}

// Labels are written by number from 1 to TLabels::Count and read back the same way, so changing
// that count changes the format.
void WriteProperties(QDataStream& out, const TProject& project) {
    out << project.Title << project.Comments;
    for (int number = 1; number <= TLabels::Count; ++number)
        out << project.Labels.Value(number);
}

void WriteContent(QDataStream& out, const TProject& project) {
    WriteProperties(out, project);
    out << static_cast<quint32>(project.Items.size());
    for (const auto& factor : project.Items)
        out << *factor;
    out << static_cast<quint32>(project.Guidelines.size());
    for (const auto& guideline : project.Guidelines)
        out << *guideline;
}

void ReadProperties(QDataStream& in, TProject& project) {
    in >> project.Title >> project.Comments;
    for (int number = 1; number <= TLabels::Count; ++number) {
        QString value;
        in >> value;
        project.Labels.SetValue(number, value);
    }
}

// Mirrors WriteContent field by field; any change to one must be made in the other.
void ReadContent(QDataStream& in, TProject& project) {
    ReadProperties(in, project);
    quint32 count = 0;
    in >> count;
    // The count is checked against the bytes left before any factor is made; returning the void
    // setStatus call simply ends the function.
    if (!Plausible(in, count, 16))
        return in.setStatus(QDataStream::ReadCorruptData);
    project.Items.clear();
    // The loop stops at the first failed read, which may leave partial content; Apply then sees
    // the bad status and drops it.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        auto factor = std::make_unique<TTOWSItem>();
        in >> *factor;
        project.Items.push_back(std::move(factor));
    }
    in >> count;
    if (!Plausible(in, count, 12))
        return in.setStatus(QDataStream::ReadCorruptData);
    project.Guidelines.clear();
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        auto guideline = std::make_unique<TGuideline>();
        in >> *guideline;
        project.Guidelines.push_back(std::move(guideline));
    }
}

void WriteOptional(QDataStream& out, const std::optional<QString>& text) {
    out << text.has_value() << text.value_or(QString());
}

std::optional<QString> ReadOptional(QDataStream& in) {
    bool present = false;
    QString text;
    in >> present >> text;
    return present ? std::optional(text) : std::nullopt;
}

// Inserting allows the place just past the end: with 3 guidelines, an insert may go at 0 to 3, and
// any other step at 0 to 2 only.
bool ValidGuideline(const TProject& project, qint32 position, bool inserting = false) {
    return position >= 0 &&
           static_cast<std::size_t>(position) < project.Guidelines.size() + (inserting ? 1 : 0);
}

bool ValidFactor(const TProject& project, qint32 position, bool inserting = false) {
    return position >= 0 &&
           static_cast<std::size_t>(position) < project.Items.size() + (inserting ? 1 : 0);
}

// Applies one step; false when it does not fit the project, as a step of
// another journal or a damaged one would not.
bool Apply(QDataStream& in, TProject& project, TJournal::TReplayed& replayed) {
    // Each case reads all its operands into locals and checks them before it changes the project.
    quint8 code = 0;
    in >> code;
    qint32 at = 0;
    switch (static_cast<TOperation>(code)) {
    case TOperation::Base:
    case TOperation::ProjectReplaced: {
        const bool base = static_cast<TOperation>(code) == TOperation::Base;
        // ProjectReplaced keeps the origin and copy-of that the last Base step gave.
        const std::optional<QString> origin = base ? ReadOptional(in) : replayed.Origin;
        const std::optional<QString> copyOf = base ? ReadOptional(in) : replayed.CopyOf;
        // The content goes into a separate project, so a failed read leaves the replayed one
        // untouched; only these five fields are moved in.
        TProject content;
        ReadContent(in, content);
        if (in.status() != QDataStream::Ok)
            return false;
        replayed.Origin = origin;
        replayed.CopyOf = copyOf;
        project.Title = std::move(content.Title);
        project.Comments = std::move(content.Comments);
        project.Labels = std::move(content.Labels);
        project.Items = std::move(content.Items);
        project.Guidelines = std::move(content.Guidelines);
        return true;
    }
    case TOperation::FactorSet: {
        TTOWSItem factor;
        in >> at >> factor;
        if (in.status() != QDataStream::Ok || !ValidFactor(project, at))
            return false;
        *project.Items[static_cast<std::size_t>(at)] = std::move(factor);
        return true;
    }
    case TOperation::FactorAdded: {
        auto factor = std::make_unique<TTOWSItem>();
        in >> *factor;
        if (in.status() != QDataStream::Ok)
            return false;
        project.Items.push_back(std::move(factor));
        return true;
    }
    case TOperation::FactorDeleted:
        in >> at;
        if (in.status() != QDataStream::Ok || !ValidFactor(project, at))
            return false;
        project.DeleteItem(at);
        return true;
    case TOperation::FactorRestored: {
        TItemDeletion deletion;
        deletion.Item = std::make_unique<TTOWSItem>();
        quint32 count = 0;
        in >> deletion.Position >> *deletion.Item >> count;
        // The count is bounded at 24 bytes per record before any records are read.
        if (!Plausible(in, count, 24) || !ValidFactor(project, deletion.Position, true))
            return false;
        // In order of conclusion, then of place, each place within what the
        // conclusion will hold: the records go back in one pass.
        std::size_t inGuideline = 0;
        for (quint32 i = 0; i < count; ++i) {
            quint64 guideline = 0;
            quint64 place = 0;
            TTOWSCouple couple;
            in >> guideline >> place >> couple;
            const bool same =
                !deletion.Removed.empty() && deletion.Removed.back().Guideline == guideline;
            inGuideline = same ? inGuideline + 1 : 0;
            // Refused: a conclusion that does not exist, conclusions going backwards, places not
            // rising within one conclusion, or a place beyond the couples plus those restored
            // before it. With 2 couples in conclusion 0, records at places 1 and 3 pass, since 3 ≤
            // 2 + 1.
            if (guideline >= project.Guidelines.size() ||
                (!deletion.Removed.empty() && deletion.Removed.back().Guideline > guideline) ||
                (same && place <= deletion.Removed.back().Place) ||
                place > project.Guidelines[guideline]->Couples.size() + inGuideline)
                return false;
            deletion.Removed.push_back({guideline, place, couple});
        }
        // A record cut short is caught here, after the loop.
        if (in.status() != QDataStream::Ok)
            return false;
        project.RestoreItem(std::move(deletion));
        return true;
    }
    case TOperation::GuidelineSet: {
        QString name;
        QStringList comments;
        in >> at >> name >> comments;
        if (in.status() != QDataStream::Ok || !ValidGuideline(project, at))
            return false;
        TGuideline& guideline = *project.Guidelines[static_cast<std::size_t>(at)];
        guideline.Name = name;
        guideline.Comments = comments;
        return true;
    }
    case TOperation::GuidelineInserted: {
        auto guideline = std::make_unique<TGuideline>();
        in >> at >> *guideline;
        if (in.status() != QDataStream::Ok || !ValidGuideline(project, at, true))
            return false;
        project.Guidelines.insert(project.Guidelines.begin() + at, std::move(guideline));
        return true;
    }
    case TOperation::GuidelineDeleted:
        in >> at;
        if (in.status() != QDataStream::Ok || !ValidGuideline(project, at))
            return false;
        project.Guidelines.erase(project.Guidelines.begin() + at);
        return true;
    case TOperation::GuidelinesSwapped: {
        qint32 other = 0;
        in >> at >> other;
        if (in.status() != QDataStream::Ok || !ValidGuideline(project, at) ||
            !ValidGuideline(project, other))
            return false;
        std::swap(project.Guidelines[static_cast<std::size_t>(at)],
                  project.Guidelines[static_cast<std::size_t>(other)]);
        return true;
    }
    case TOperation::CoupleInserted:
    case TOperation::CoupleRemoved: {
        quint64 place = 0;
        TTOWSCouple couple;
        in >> at >> place;
        const bool inserted = static_cast<TOperation>(code) == TOperation::CoupleInserted;
        if (inserted)
            in >> couple;
        if (in.status() != QDataStream::Ok || !ValidGuideline(project, at))
            return false;
        std::vector<TTOWSCouple>& couples =
            project.Guidelines[static_cast<std::size_t>(at)]->Couples;
        // An insert may go at the end, so place may equal the size; a removal needs an existing
        // couple.
        if (inserted ? place > couples.size() : place >= couples.size())
            return false;
        if (inserted)
            couples.insert(couples.begin() + static_cast<std::ptrdiff_t>(place), couple);
        else
            couples.erase(couples.begin() + static_cast<std::ptrdiff_t>(place));
        return true;
    }
    case TOperation::Properties: {
        TProject properties;
        ReadProperties(in, properties);
        if (in.status() != QDataStream::Ok)
            return false;
        project.Title = std::move(properties.Title);
        project.Comments = std::move(properties.Comments);
        project.Labels = std::move(properties.Labels);
        return true;
    }
    }
    // An unknown code, zero included, is refused.
    return false;
}

} // namespace

QByteArray BaseStep(const TProject& project, const std::optional<QString>& origin,
                    const std::optional<QString>& copyOf) {
    TStepWriter step(TOperation::Base);
    WriteOptional(*step, origin);
    WriteOptional(*step, copyOf);
    WriteContent(*step, project);
    return std::move(step).Bytes();
}

QByteArray FactorSetStep(std::int32_t position, const TTOWSItem& factor) {
    TStepWriter step(TOperation::FactorSet);
    *step << position << factor;
    return std::move(step).Bytes();
}

QByteArray FactorAddedStep(const TTOWSItem& factor) {
    TStepWriter step(TOperation::FactorAdded);
    *step << factor;
    return std::move(step).Bytes();
}

QByteArray FactorDeletedStep(std::int32_t position) {
    TStepWriter step(TOperation::FactorDeleted);
    *step << position;
    return std::move(step).Bytes();
}

QByteArray FactorRestoredStep(const TItemDeletion& deletion) {
    TStepWriter step(TOperation::FactorRestored);
    *step << deletion.Position << *deletion.Item << static_cast<quint32>(deletion.Removed.size());
    for (const auto& record : deletion.Removed)
        *step << static_cast<quint64>(record.Guideline) << static_cast<quint64>(record.Place)
              << record.Couple;
    return std::move(step).Bytes();
}

QByteArray GuidelineSetStep(int position, const TGuideline& guideline) {
    TStepWriter step(TOperation::GuidelineSet);
    *step << static_cast<qint32>(position) << guideline.Name << guideline.Comments;
    return std::move(step).Bytes();
}

QByteArray GuidelineInsertedStep(int position, const TGuideline& guideline) {
    TStepWriter step(TOperation::GuidelineInserted);
    *step << static_cast<qint32>(position) << guideline;
    return std::move(step).Bytes();
}

QByteArray GuidelineDeletedStep(int position) {
    TStepWriter step(TOperation::GuidelineDeleted);
    *step << static_cast<qint32>(position);
    return std::move(step).Bytes();
}

QByteArray GuidelinesSwappedStep(int first, int second) {
    TStepWriter step(TOperation::GuidelinesSwapped);
    *step << static_cast<qint32>(first) << static_cast<qint32>(second);
    return std::move(step).Bytes();
}

QByteArray CoupleInsertedStep(int guideline, std::size_t place, TTOWSCouple couple) {
    TStepWriter step(TOperation::CoupleInserted);
    *step << static_cast<qint32>(guideline) << static_cast<quint64>(place) << couple;
    return std::move(step).Bytes();
}

QByteArray CoupleRemovedStep(int guideline, std::size_t place) {
    TStepWriter step(TOperation::CoupleRemoved);
    *step << static_cast<qint32>(guideline) << static_cast<quint64>(place);
    return std::move(step).Bytes();
}

QByteArray PropertiesStep(const TProject& project) {
    TStepWriter step(TOperation::Properties);
    WriteProperties(*step, project);
    return std::move(step).Bytes();
}

QByteArray ProjectReplacedStep(const TProject& project) {
    TStepWriter step(TOperation::ProjectReplaced);
    WriteContent(*step, project);
    return std::move(step).Bytes();
}

// Each frame is a quint32 size and a quint64 number followed by the raw step; Append mode writes
// after the bytes already in the journal.
void TJournal::Append(QByteArray& journal, std::uint64_t number, const QByteArray& step) {
    QDataStream out(&journal, QIODevice::WriteOnly | QIODevice::Append);
    out << static_cast<quint32>(step.size()) << static_cast<quint64>(number);
    out.writeRawData(step.constData(), static_cast<int>(step.size()));
}

// Starts from the copy, which holds steps up to copied, or else from nothing; with no copy, frames
// are skipped until a Base step starts the project. Returns nullopt when no project results.
std::optional<TJournal::TReplayed>
TJournal::Replay(const QByteArray& journal, std::unique_ptr<TProject> copy, std::uint64_t copied) {
    TReplayed replayed;
    replayed.Project = std::move(copy);
    replayed.Steps = copied;
    QDataStream in(journal);
    while (!in.atEnd()) {
        quint32 size = 0;
        quint64 number = 0;
        in >> size >> number;
        // A frame whose size runs past the end, as a cut final write leaves, ends the replay.
        if (in.status() != QDataStream::Ok || size > in.device()->bytesAvailable())
            break;
        // The step's bytes are copied out and the stream moved past them, so each step is read by
        // a stream of its own.
        const QByteArray bytes = journal.mid(in.device()->pos(), size);
        in.skipRawData(static_cast<int>(size));
        const bool base = !bytes.isEmpty() && bytes[0] == static_cast<char>(TOperation::Base);
        // Steps the copy holds already, and those after a gap, are left.
        if (replayed.Project ? number <= replayed.Steps : !base)
            continue;
        // With copied at 5, steps 3 and 5 are skipped, 6 is applied, and an 8 ends the replay; a
        // Base step is taken at any number above those applied.
        if (replayed.Project && !base && number != replayed.Steps + 1)
            break;
        const bool started = replayed.Project != nullptr;
        if (!started)
            replayed.Project = std::make_unique<TProject>();
        // A step is checked whole before it changes anything: one that does
        // not fit leaves the work replayed so far as it was.
        QDataStream step(bytes);
        // Bytes left over after a step also mean it does not fit.
        if (!Apply(step, *replayed.Project, replayed) || !step.atEnd()) {
            // A failed first Base leaves no project, so Replay returns nullopt rather than an
            // empty project.
            if (!started)
                replayed.Project.reset();
            break;
        }
        // Steps records the number of the last step applied, which the next frame's number must
        // follow.
        replayed.Steps = number;
    }
    if (!replayed.Project)
        return std::nullopt;
    return replayed;
}
